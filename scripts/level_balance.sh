#!/usr/bin/env bash
# Autoplays levels over difficulties and seeds and prints win rate, median time and median oranges
# per level and difficulty: scripts/level_balance.sh [FIRST LAST SEEDS [BUILD_DIR]] (default 1 12 10).
# A win is a level finished without a revive; time, oranges and waves count the revived play too.
# "stalled" counts the runs the bot left standing still for 30 s of game time, "timeout" those the
# frame limit cut short; both should be 0. KA_HERO picks the hero (default 0), KA_SKILLS=0 has the bot
# leave the hero's skills unused (to compare a skill hero with and without them), KA_JOBS the number of
# runs at once (default: one per core). Each run starts from a fresh save, so the hero has no upgrades.
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
last=${2:-12}
seeds=${3:-10}
build=${4:-build/dev}
game="$build/src/app/knuckle-alley"
hero=${KA_HERO:-0}
skills=$([ "${KA_SKILLS:-1}" = 0 ] && echo --no-skills || true)
jobs=${KA_JOBS:-$(nproc)}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_AUDIODRIVER=dummy
for level in $(seq "$first" "$last"); do
    for difficulty in 0 1 2 3; do
        for seed in $(seq 0 $((seeds - 1))); do
            echo "$level $difficulty $seed"
        done
    done
done | xargs -P "$jobs" -n 3 sh -c '
    run="$0-$1-$2"
    "'"$game"'" --headless --level "$0" --hero "'"$hero"'" --difficulty "$1" --seed "$2" --autoplay '"$skills"' --ads simulated \
        --data-dir "'"$out"'/$run" --report "'"$out"'/$run.json" >/dev/null 2>&1 || echo "run $run failed" >&2'
python3 - "$out" "$first" "$last" <<'PY'
import json, os, statistics, sys
out, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
names = ["Easy", "Normal", "Hard", "Insane"]
print("level  difficulty  runs  win%  median_s  median_oranges  median_waves  stalled  timeout")
stalled_total = 0
for level in range(first, last + 1):
    for d in range(4):
        rows = []
        for f in os.listdir(out):
            if f.startswith(f"{level}-{d}-") and f.endswith(".json"):
                r = json.load(open(os.path.join(out, f)))
                rows.append(r)
        if not rows:
            continue
        # The bot revives a fallen hero by video and plays on: a win is a level finished without one.
        wins = sum(1 for r in rows if r["level"]["outcome"] == "completed" and r["level"].get("revives", 0) == 0)
        secs = statistics.median((r["decided_at_frame"] or r["frames"]) / 60 for r in rows)
        oranges = statistics.median(r["level"]["oranges_collected"] for r in rows)
        waves = statistics.median(r["level"]["waves_cleared"] for r in rows)
        stalled = sum(1 for r in rows if r["level"]["outcome"] == "stalled")
        timeout = sum(1 for r in rows if r["level"]["outcome"] == "timeout")
        stalled_total += stalled + timeout
        print(f"{level:5d}  {names[d]:10s}  {len(rows):4d}  {100*wins/len(rows):4.0f}  {secs:8.1f}  {oranges:14.0f}  {waves:12.1f}  {stalled:7d}  {timeout:7d}")
print(f"undecided runs (stalled or timeout): {stalled_total}")
PY
