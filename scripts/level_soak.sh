#!/usr/bin/env bash
# Autoplays RUNS random levels (1 to 999, every hero and difficulty, random seeds) and prints each
# run's outcome, then how many ended undecided: scripts/level_soak.sh [RUNS [PICK_SEED [BUILD_DIR]]]
# (default 48 1 build/dev). KA_JOBS runs at once (default 5). Every run should end "completed" or
# "game_over"; "stalled" or "timeout" name a run the hero bot could not finish.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-48}
pick=${2:-1}
build=${3:-build/dev}
game="$build/src/app/knuckle-alley"
jobs=${KA_JOBS:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_AUDIODRIVER=dummy
python3 -c '
import random, sys
r = random.Random(int(sys.argv[2]))
for i in range(int(sys.argv[1])):
    print(r.randint(1, 999), i % 5, r.randint(0, 3), r.randint(0, 10000))
' "$runs" "$pick" | xargs -P "$jobs" -n 4 sh -c '
    run="$0-$1-$2-$3"
    "'"$game"'" --headless --level "$0" --hero "$1" --difficulty "$2" --seed "$3" --autoplay --ads simulated \
        --data-dir "'"$out"'/$run" --report "'"$out"'/$run.json" >/dev/null 2>&1 || echo "run $run failed" >&2'
python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]
undecided = 0
print("level  hero  difficulty  seed  outcome    revives  seconds")
for f in sorted(os.listdir(out), key=lambda n: [int(x) for x in n[:-5].split("-")] if n.endswith(".json") else []):
    if not f.endswith(".json"):
        continue
    level, hero, difficulty, seed = f[:-5].split("-")
    r = json.load(open(os.path.join(out, f)))
    outcome = r["level"]["outcome"]
    undecided += outcome not in ("completed", "game_over")
    print(f"{level:>5}  {hero:>4}  {difficulty:>10}  {seed:>4}  {outcome:9s}  {r['level']['revives']:7d}  {r['frames'] / 60:7.1f}")
print(f"undecided runs (stalled or timeout): {undecided}")
PY
