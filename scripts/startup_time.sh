#!/usr/bin/env bash
# Start-up of the whole game process, warm disk: scripts/startup_time.sh [RUNS] [-- GAME ARGS...]
# Times each case RUNS times (default 15), the cases taking turns so that the machine's load falls on
# all alike, after warm-up runs that warm the disk and fill the sound and animation caches. Per case it
# prints the median time from the process's start to the end of its last frame (the game's closing line
# "ran scene ..." comes right after it, before the world and the sound device are taken down), that
# median over the bare process, the median of the whole process (quitting included), the fastest and
# slowest, and the median peak resident memory; then the machine's load average (other work on the
# machine moves the figures). The cases: the bare process (`--help`: loading the program and its
# libraries), the headless Brawl8 scene's first frame, and the menu ready (the Level scene's main menu,
# whose buttons take a tap from its first frame) headless and, where a display or SDL's offscreen driver
# works, in a 1280x720 window. With game arguments: `--help` and that run alone. KA_GAME names another
# build of the game.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-15}"
shift || true
[[ "${1:-}" == "--" ]] && shift
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "startup_time.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
python3 - "$game" "$data" "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, time

game, data, runs, given = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
cases = [("bare process (--help)", ["--help"])]
if given:
    cases.append((" ".join(given), given))
else:
    cases += [("headless Brawl8, first frame", ["--headless", "--scene", "Brawl8", "--frames", "1"]),
              ("menu ready, headless", ["--headless", "--scene", "Level", "--frames", "1"]),
              ("menu ready, window", ["--scene", "Level", "--frames", "1"])]

def run(args):
    """(ms to the closing line or the end, ms of the whole process, peak resident MB), or None."""
    start = time.monotonic()
    child = subprocess.Popen([game, *args, "--data-dir", data], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
    ready = None
    for line in child.stdout:
        if ready is None and line.startswith(b"ran scene "):
            ready = time.monotonic()
    _, status, usage = os.wait4(child.pid, 0)
    end = time.monotonic()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        return None
    return ((ready or end) - start) * 1000, (end - start) * 1000, usage.ru_maxrss / 1024

def cache_entries():
    return sum(name.endswith((".clip", ".anim")) for _, _, names in os.walk(data) for name in names)

# Sounds load on a worker thread and a short run ends before it is done, so the warm-up repeats until
# a run adds no entry to the caches.
usable = []
for _, args in cases:
    ok, before = True, -1
    for _ in range(20):
        if before == cache_entries():
            break
        before = cache_entries()
        if run(args) is None:
            ok = False
            break
    usable.append(ok)
results = [[] for _ in cases]
for _ in range(runs):
    for i, (_, args) in enumerate(cases):
        if usable[i]:
            measured = run(args)
            if measured is not None:
                results[i].append(measured)
print(f"start-up over {runs} runs each (from the process's start):")
bare = None
for i, (name, _) in enumerate(cases):
    if not results[i]:
        print(f"  {name}: does not run here")
        continue
    ready = statistics.median(r[0] for r in results[i])
    whole = statistics.median(r[1] for r in results[i])
    memory = statistics.median(r[2] for r in results[i])
    fastest, slowest = min(r[0] for r in results[i]), max(r[0] for r in results[i])
    bare = ready if bare is None else bare
    over = "" if i == 0 else f", {ready - bare:.1f} ms over the bare process"
    print(f"  {name}: {ready:.1f} ms (fastest {fastest:.1f}, slowest {slowest:.1f}){over}; "
          f"whole process {whole:.1f} ms; peak resident {memory:.0f} MB")
with open("/proc/loadavg") as load:
    print("load average " + " ".join(load.read().split()[:3]))
PY
