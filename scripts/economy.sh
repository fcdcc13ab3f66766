#!/usr/bin/env bash
# Plays a campaign of LEVELS levels from the menu on each difficulty (the hero bot as a thrifty player:
# after each level the next hero as soon as he is paid for, then the cheapest upgrade of the shown hero,
# and on at the highest opened level), prints the economy per difficulty and draws the balance and the
# level reached over the campaign into OUT/economy.png:
#   scripts/economy.sh [LEVELS [OUT [BUILD_DIR]]]   (default 20 economy build/dev)
# Each campaign starts from a fresh save. OUT also keeps each campaign's report and the plotted data.
# KA_NOW=2027-03-05T08:30 fixes the campaigns' day (--now); the daily reward then comes at the second
# menu of the run and its oranges show in the table's rewarded column.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-20}
out=${2:-economy}
build=${3:-build/dev}
game="$build/src/app/knuckle-alley"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
now=${KA_NOW:+--now $KA_NOW}
for difficulty in 0 1 2 3; do
    echo "$difficulty"
done | xargs -P 4 -n 1 sh -c '
    rm -rf "'"$out"'/save-$0"
    "'"$game"'" --headless --ads simulated --campaign "'"$levels"'" --difficulty "$0" --seed 1 '"$now"' --data-dir "'"$out"'/save-$0" \
        --report "'"$out"'/campaign-$0.json" >/dev/null 2>&1 || echo "campaign on difficulty $0 failed" >&2'
python3 - "$out" "$levels" <<'PY'
import json, os, sys
out, wanted = sys.argv[1], int(sys.argv[2])
names = ["Easy", "Normal", "Hard", "Insane"]
print("difficulty  played  highest_level  completed  oranges_per_level  spent  rewarded  final_balance  heroes  bought")
with open(os.path.join(out, "economy.dat"), "w") as data:
    for d in range(4):
        path = os.path.join(out, f"campaign-{d}.json")
        if not os.path.exists(path):
            print(f"{names[d]:10s}  no report")
            data.write(f"# {names[d]}: no report\n\n\n")
            continue
        levels = json.load(open(path))["campaign"]["levels"]
        data.write(f"# {names[d]}\n")
        balance = 0
        for i, level in enumerate(levels, 1):
            balance = (level["oranges_after"] if level["oranges_after"] is not None else level["oranges_before"]) \
                - level["oranges_spent"] + level.get("oranges_rewarded", 0)
            data.write(f"{i} {level['level']} {balance}\n")
        data.write("\n\n")
        played = len(levels)
        earned = sum(l["oranges_earned"] for l in levels)
        spent = sum(l["oranges_spent"] for l in levels)
        rewarded = sum(l.get("oranges_rewarded", 0) for l in levels)
        completed = sum(1 for l in levels if l["outcome"] == "completed")
        unlocks = sum(1 for l in levels for b in l["bought"] if b["what"].startswith("unlock "))
        weapons = sum(1 for l in levels for b in l["bought"] if b["what"].startswith("weapon "))
        skills = [(l["level"], b["what"][len("skill "):]) for l in levels for b in l["bought"]
                  if b["what"].startswith("skill ")]
        steps = sum(1 for l in levels for b in l["bought"]
                    if not b["what"].startswith(("unlock ", "weapon ", "skill ")))
        highest = max((l["level"] for l in levels), default=0)
        per_level = earned / played if played else 0
        print(f"{names[d]:10s}  {played:6d}  {highest:13d}  {completed:9d}  {per_level:17.0f}  {spent:5d}"
              f"  {rewarded:8d}  {balance:13d}  {1 + unlocks:6d}  {steps} steps, {weapons} weapons, {len(skills)} skills")
        for level, what in skills:
            print(f"{'':10s}  skill {what} bought after level {level}")
PY
gnuplot <<GP
set terminal pngcairo size 1200,800 font "DejaVu Sans,11"
set output "$out/economy.png"
set multiplot layout 2,1 title "Campaign of $levels levels, a thrifty player"
set key left top
set grid
set xlabel "levels played"
set ylabel "oranges after shopping"
names = "Easy Normal Hard Insane"
plot for [d=0:3] "$out/economy.dat" index d using 1:3 with linespoints title word(names, d + 1)
set ylabel "level reached"
plot for [d=0:3] "$out/economy.dat" index d using 1:2 with linespoints title word(names, d + 1)
unset multiplot
GP
echo "drawn: $out/economy.png"
