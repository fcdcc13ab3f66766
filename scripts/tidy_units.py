#!/usr/bin/env python3
"""clang-tidy over the project's own translation units, a folder at a time.

    scripts/tidy_units.py BUILD_DIR JOBS

Nearly all of clang-tidy's time goes into parsing and matching the headers a file includes (the
standard library, GoogleTest, JSON), and the files of one folder include the same ones. So the
files of a folder that share their compile flags are checked as one translation unit that includes
them all: each header is read and matched once per folder instead of once per file. A unit that
does not build (two of its files define the same local name) is split in halves until it does.
Findings are reported against the original files; NOLINT comments work as usual. Exit 1 on any
finding.
"""
import collections
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import threading
import subprocess
import sys

OURS = re.compile(r"/(src|tools|tests|bench)/.*\.cpp$")


def tidy(database_dir, file):
    result = subprocess.run(
        ["clang-tidy-14", "-p", database_dir, "--quiet", "--extra-arg=-Wno-unknown-warning-option", file],
        capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if OURS.search(e["file"])]
    # Folder and flags -> files (a file built into two programs is checked once).
    groups = collections.defaultdict(list)
    for entry in entries:
        file = os.path.join(entry["directory"], entry["file"])
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        flags = [a for a in args if a != entry["file"] and a != file]
        # Each file names its own object file; that does not part them.
        if "-o" in flags:
            at = flags.index("-o")
            flags = flags[:at] + flags[at + 2:]
        key = (os.path.dirname(file), entry["directory"], tuple(flags))
        if file not in groups[key]:
            groups[key].append(file)

    # The units sit in a copy of the source tree's folders, each under a copy of the .clang-tidy that
    # rules its files (a folder's own one, such as the tests' relaxed one, wins over the root's).
    root = os.getcwd()
    unit_dir = os.path.join(build, "tidy-units")
    shutil.rmtree(unit_dir, ignore_errors=True)
    for folder, children, names in os.walk(root):
        children[:] = [c for c in children if c not in ("build", ".git")]
        if ".clang-tidy" in names:
            mirror = os.path.join(unit_dir, os.path.relpath(folder, root))
            os.makedirs(mirror, exist_ok=True)
            shutil.copy(os.path.join(folder, ".clang-tidy"), mirror)
    counter = iter(range(1_000_000))
    lock = threading.Lock()
    failed = False
    findings = set()

    def collect(output):
        nonlocal failed
        with lock:
            failed = True
            for line in output.splitlines():
                line = re.sub(r"\x1b\[[0-9;]*m", "", line)
                if re.search(r": (warning|error):", line):
                    findings.add(line.replace(root + "/", ""))

    def check(folder, directory, flags, files):
        if len(files) == 1:
            code, output = tidy(build, files[0])
        else:
            with lock:
                n = next(counter)
            unit = os.path.join(unit_dir, os.path.relpath(folder, root), "tidy_unit_%d.cpp" % n)
            os.makedirs(os.path.dirname(unit), exist_ok=True)
            with open(unit, "w") as out:
                for file in files:
                    out.write('#include "%s" // NOLINT(bugprone-suspicious-include)\n' % file)
            database = os.path.join(unit_dir, ".databases", str(n))
            os.makedirs(database)
            with open(os.path.join(database, "compile_commands.json"), "w") as f:
                json.dump([{"directory": directory, "command": shlex.join(list(flags) + [unit]), "file": unit}], f)
            code, output = tidy(database, unit)
            if "clang-diagnostic-error" in output:
                # Two of the files define the same local name: check each half on its own.
                half = len(files) // 2
                check(folder, directory, flags, files[:half])
                check(folder, directory, flags, files[half:])
                return
        if code != 0:
            collect(output)

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        # The biggest folders first, so the last to finish are small.
        ordered = sorted(groups.items(), key=lambda item: -len(item[1]))
        for future in [pool.submit(check, *key, sorted(files)) for key, files in ordered]:
            future.result()
    for line in sorted(findings):
        print(line, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
