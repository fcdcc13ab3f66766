#!/usr/bin/env python3
"""clang-tidy over the project's own translation units, many files at a time.

    scripts/tidy_units.py BUILD_DIR JOBS

Nearly all of clang-tidy's time goes into parsing and matching the headers a file includes (the
standard library, GoogleTest, JSON): a unit of thirty files costs a few times a unit of one, not
thirty times. So files ruled by the same .clang-tidy text and built with the same options are checked
together, as one translation unit that includes them all, whatever folder or program they belong to.
Their include paths and macro definitions are joined (the build and the layering check see to it that
each file reaches only what it may; a macro defined differently for two programs keeps their files
apart), and position-independent code for a library or a program is all one to tidy. A file built
into several programs is checked once.

Two files that define the same local name (in an anonymous namespace, `static`, or `main`) go to
different units. Should a unit still not build, its clashing files move on to a unit of their own and
both are checked again. A unit with findings is checked again by halves down to single files, so
only what a file shows on its own is reported (against the original file; NOLINT comments work as
usual). Exit 1 on any finding.
"""
import collections
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading

OURS = re.compile(r"/(src|tools|tests|bench)/.*\.cpp$")
# Past this many files a unit gains little and makes the work harder to share between cores.
UNIT_FILES = 40
INCLUDE_FLAGS = ("-I", "-isystem", "-iquote")
TYPE_NAME = re.compile(r"(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)")
ALIAS_NAME = re.compile(r"using\s+(\w+)\s*=")
DECLARED_NAME = re.compile(r"(\w+)\s*[(={\[;]")
MACRO_USE = re.compile(r"[A-Z][A-Z0-9_]*\s*\(")
CLASH = re.compile(r"^(.+?):\d+:\d+: (?:fatal )?error: .*\[clang-diagnostic-error\]")


def tidy(database_dir, file):
    result = subprocess.run(
        ["clang-tidy-14", "-p", database_dir, "--quiet", "--extra-arg=-Wno-unknown-warning-option", file],
        capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def split_flags(args):
    """The compile flags without the compiler, the source and the output: (include flags, macro
    definitions, the rest)."""
    includes, defines, rest = [], [], []
    i = 1
    while i < len(args):
        a = args[i]
        if a == "-o":
            i += 2
            continue
        if a in INCLUDE_FLAGS:
            includes.append((a, args[i + 1]))
            i += 2
            continue
        joined = next((f for f in INCLUDE_FLAGS if a.startswith(f) and a != f), None)
        if joined is not None:
            includes.append((joined, a[len(joined):]))
        elif a.startswith("-D") and len(a) > 2:
            defines.append(a)
        elif a not in ("-fPIC", "-fPIE"):
            rest.append(a)
        i += 1
    return args[0], includes, defines, rest


def macro(define):
    return define[2:].split("=", 1)[0]


def ruling_config(root, file):
    """The folder whose .clang-tidy rules `file` (the nearest one above it) and that file's text:
    folders with the same text (the tests' and the benchmarks') are ruled alike."""
    folder = os.path.dirname(file)
    while folder.startswith(root) and not os.path.isfile(os.path.join(folder, ".clang-tidy")):
        folder = os.path.dirname(folder)
    with open(os.path.join(folder, ".clang-tidy")) as f:
        return folder, f.read()


def local_names(file):
    """The names `file` defines for itself alone: what an anonymous namespace declares at its top
    level, `static` definitions and `main` (the sources are formatted, so these start their lines)."""
    names = set()
    anonymous = False
    with open(file, errors="replace") as f:
        for line in f:
            if line.startswith("namespace {"):
                anonymous = True
                continue
            if anonymous and re.match(r"\}\s*//\s*namespace", line):
                anonymous = False
                continue
            if re.match(r"int main\s*\(|BENCHMARK_MAIN\s*\(", line):
                names.add("main")
                continue
            if not (anonymous or line.startswith("static ")) or not line[:1].isalpha():
                continue
            # A macro's use (TEST, BENCHMARK) defines nothing of its own; using-declarations and
            # directives are seen to apart.
            if MACRO_USE.match(line) or (line.startswith("using ") and not ALIAS_NAME.match(line)):
                continue
            match = TYPE_NAME.match(line) or ALIAS_NAME.match(line) or DECLARED_NAME.search(line)
            if match:
                names.add(match.group(1))
    return names


class Unit:
    def __init__(self, root, unit_dir, config, directory, compiler, flags, includes, files, number):
        self.config, self.directory, self.compiler = config, directory, compiler
        self.flags, self.includes, self.files = flags, includes, files
        # The unit sits in the mirror of the folder whose .clang-tidy rules its files.
        self.path = os.path.join(unit_dir, os.path.relpath(config, root), "tidy_unit_%d.cpp" % number)
        self.database = os.path.join(unit_dir, ".databases", str(number))

    def write(self):
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        with open(self.path, "w") as out:
            for file in self.files:
                out.write('#include "%s" // NOLINT(bugprone-suspicious-include)\n' % file)
        os.makedirs(self.database, exist_ok=True)
        command = [self.compiler] + [f + p for f, p in self.includes] + list(self.flags) + [self.path]
        with open(os.path.join(self.database, "compile_commands.json"), "w") as f:
            json.dump([{"directory": self.directory, "command": shlex.join(command), "file": self.path}], f)

    def clashing_files(self, output):
        """The files of the unit that tidy could not compile together with the others: those an
        error is reported in. An error in a header, or in the first file alone (a file broken on its
        own), is looked for by halves, which leaves such a file alone, where tidy reports it."""
        members = set(self.files)
        found = set()
        for line in output.splitlines():
            match = CLASH.match(re.sub(r"\x1b\[[0-9;]*m", "", line))
            if match:
                path = os.path.normpath(os.path.join(self.directory, match.group(1)))
                if path in members:
                    found.add(path)
        if not found or found == {self.files[0]} or found == members:
            found = set(self.files[len(self.files) // 2:])
        return found


def sources_of(build):
    """Each of our files once, with its build folder and split flags."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if OURS.search(e["file"])]
    sources = []
    seen = set()
    for entry in entries:
        file = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if file in seen:
            continue
        seen.add(file)
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        args = [a for a in args if os.path.normpath(os.path.join(entry["directory"], a)) != file]
        sources.append((file, entry["directory"], split_flags(args)))
    return sources


def group_sources(root, sources):
    """Files that can share a unit -> (their first config folder, joined include paths, joined macro
    definitions, the other flags, the files)."""
    values = collections.defaultdict(set)
    for _, _, (_, _, defines, _) in sources:
        for define in defines:
            values[macro(define)].add(define)
    groups = collections.OrderedDict()
    for file, directory, (compiler, includes, defines, rest) in sources:
        folder, text = ruling_config(root, file)
        differing = tuple(sorted(d for d in defines if len(values[macro(d)]) > 1))
        group = groups.setdefault((text, directory, compiler, tuple(rest), differing),
                                  (folder, directory, compiler, [], [], list(rest), []))
        for include in includes:
            if include not in group[3]:
                group[3].append(include)
        for define in defines:
            if define not in group[4]:
                group[4].append(define)
        group[6].append(file)
    return groups.values()


def spread(files):
    """The files in bins of about UNIT_FILES. One unit is one scope, so no bin holds two files that
    define one local name; nor a file that brings a name in with a using-declaration and one that
    defines it locally; nor a file with a `using namespace` (which may then find another file's local
    name instead of the one it means) and a file whose local names it mentions."""
    count = -(-len(files) // UNIT_FILES)
    # Each bin: its files, the local names they define, the names brought in by using-declarations,
    # and the names its `using namespace` files mention.
    bins = [([], set(), set(), set()) for _ in range(count)]
    for file in files:
        names = local_names(file)
        declared, opens_namespace = usings(file)
        mentioned = mentioned_names(file) if opens_namespace else set()
        free = [b for b in bins
                if not (b[1] & names or b[1] & declared or b[2] & names or b[1] & mentioned or b[3] & names)]
        if not free:
            free = [([], set(), set(), set())]
            bins.append(free[0])
        chosen = min(free, key=lambda b: len(b[0]))
        chosen[0].append(file)
        chosen[1].update(names)
        chosen[2].update(declared)
        chosen[3].update(mentioned)
    # A `using namespace` reaches every file after it in the unit: such files come last, once the
    # others have brought in their headers.
    return [sorted(b[0], key=lambda f: usings(f)[1]) for b in bins if b[0]]


def usings(file):
    """The names `file`'s file-wide using-declarations bring in, and whether it opens a namespace."""
    declared = set()
    opens = False
    with open(file, errors="replace") as f:
        for line in f:
            if line.startswith("using namespace "):
                opens = True
            elif line.startswith("using ") and not ALIAS_NAME.match(line):
                match = re.search(r"(\w+)\s*;", line)
                if match:
                    declared.add(match.group(1))
    return declared, opens


def mentioned_names(file):
    with open(file, errors="replace") as f:
        return set(re.findall(r"\b[A-Za-z_]\w*", f.read()))


def main():
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2])
    root = os.getcwd()
    sources = sources_of(build)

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

    def make_unit(config, directory, compiler, flags, includes, files):
        with lock:
            number = next(counter)
        unit = Unit(root, unit_dir, config, directory, compiler, flags, includes, files, number)
        unit.write()
        return unit

    def check(unit):
        nonlocal failed
        code, output = tidy(unit.database, unit.path)
        if code != 0 and len(unit.files) > 1 and "clang-diagnostic-error" in output:
            # A clash the names did not show: the clashing files on their own, the rest again.
            clashing = unit.clashing_files(output)
            for part in ([f for f in unit.files if f not in clashing], [f for f in unit.files if f in clashing]):
                check(make_unit(unit.config, unit.directory, unit.compiler, unit.flags, unit.includes, part))
            return
        if code != 0 and len(unit.files) > 1:
            # Only a file checked on its own proves a finding: one that the unit alone shows (a
            # declaration that a file before the header's first include made redundant) is not one.
            half = len(unit.files) // 2
            for part in (unit.files[:half], unit.files[half:]):
                check(make_unit(unit.config, unit.directory, unit.compiler, unit.flags, unit.includes, part))
            return
        if code != 0:
            with lock:
                failed = True
                for line in output.splitlines():
                    line = re.sub(r"\x1b\[[0-9;]*m", "", line)
                    if re.search(r": (warning|error):", line):
                        findings.add(line.replace(root + "/", ""))

    units = []
    for folder, directory, compiler, includes, defines, rest, files in group_sources(root, sources):
        for part in spread(sorted(files)):
            units.append(make_unit(folder, directory, compiler, defines + rest, includes, part))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        # The biggest units first, so the last to finish are small.
        ordered = sorted(units, key=lambda unit: -len(unit.files))
        for future in [pool.submit(check, unit) for unit in ordered]:
            future.result()
    for line in sorted(findings):
        print(line, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
