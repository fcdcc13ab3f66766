#!/usr/bin/env bash
# Plays the Brawl yard RUNS times (seeds 1..RUNS) at each enemy level 0, 25, 50, 75 and 100 with the hero
# bot, prints win rate, median time to decide and median hero health left per level, and draws the same
# as a bar chart: scripts/balance.sh [RUNS] [OUT_DIR]   (default 50 runs, out/balance). KA_SKILLS=0 has
# the bot leave the hero's skills unused.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-50}"
out="${2:-out/balance}"
bash scripts/setup.sh
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target knuckle-alley >/dev/null
game=build/dev/src/app/knuckle-alley
mkdir -p "$out/reports"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
levels=(0 25 50 75 100)
skills=()
[ "${KA_SKILLS:-1}" = 0 ] && skills=(--no-skills)
for level in "${levels[@]}"; do
  # Runs of one level in parallel, one core each.
  seq 1 "$runs" | xargs -P "$(nproc)" -I{} "$game" --headless --scene Brawl --autoplay "${skills[@]}" --seed {} \
    --enemy-level "$level" --data-dir "$data/{}" --report "$out/reports/level$level-seed{}.json" >/dev/null
done
python3 - "$out" "$runs" "${levels[@]}" <<'PY'
import json, statistics, sys
out, runs, levels = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
rows = []
for level in levels:
    wins, times, health = 0, [], []
    for seed in range(1, runs + 1):
        with open(f"{out}/reports/level{level}-seed{seed}.json") as f:
            r = json.load(f)
        hero = next(x for x in r["fighters"] if x["team"] == "player")
        wins += r["winner"] == "player"
        if r["decided_at_frame"] is not None:
            times.append(r["decided_at_frame"] / 60)
        health.append(hero["health"] / hero["max_health"] * 100)
    rows.append((level, 100 * wins / runs, statistics.median(times) if times else float("nan"),
                 statistics.median(health)))
with open(f"{out}/balance.txt", "w") as table:
    line = f"{'level':>5}  {'win %':>6}  {'median s':>8}  {'hero health %':>13}"
    print(line); table.write(line + "\n")
    for level, win, time, hp in rows:
        line = f"{level:>5}  {win:6.0f}  {time:8.1f}  {hp:13.0f}"
        print(line); table.write(line + "\n")
with open(f"{out}/balance.dat", "w") as dat:
    for level, win, time, hp in rows:
        dat.write(f"{level} {win} {time} {hp}\n")
PY
gnuplot <<GP
set terminal pngcairo size 900,520 font "DejaVu Sans,12"
set output "$out/balance.png"
set title "Brawl: the hero bot against four thugs, $runs fights per level"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set yrange [0:100]
set ylabel "percent"
set y2range [0:*]
set y2label "median seconds to decide"
set y2tics
set ytics nomirror
set xlabel "enemy level"
set key outside top center horizontal
plot "$out/balance.dat" using 2:xtic(1) title "win %" lc rgb "#d04020", \
     "" using 4 title "hero health left %" lc rgb "#2f7fd0", \
     "" using 3 axes x1y2 title "median seconds" lc rgb "#808080"
GP
echo "balance: $out/balance.txt and $out/balance.png"
