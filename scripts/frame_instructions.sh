#!/usr/bin/env bash
# Instructions per frame of a whole autoplayed fight, counted by callgrind, so the figures hold on a
# busy machine: scripts/frame_instructions.sh [-- GAME ARGS...]
# Runs the built game once to fill the sound cache, then once under callgrind with a profile dump after
# every frame (main thread only), and prints the median, the 99th percentile and the worst frame from
# the second second on, with the worst frames' numbers and the function that cost most in each.
# Without game arguments: headless, the Brawl8 scene autoplayed. KA_GAME names another build.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ "${1:-}" == "--" ]] && shift
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "frame_instructions.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "frame_instructions.sh: needs valgrind" >&2; exit 2; }
args=("$@")
((${#args[@]})) || args=(--headless --scene Brawl8 --autoplay)
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$game" "${args[@]}" --data-dir "$work/data" >/dev/null 2>&1
valgrind --tool=callgrind --separate-threads=yes --dump-after='engine::World::Frame(float)' \
  --callgrind-out-file="$work/frame" "$game" "${args[@]}" --data-dir "$work/data" >/dev/null 2>&1
# Dump N of the main thread is frame N (dump 1 also holds the start of the process).
for file in "$work"/frame.*-01; do
  part="${file##*/frame.}"
  echo "${part%-01} $(grep -m1 '^totals:' "$file" | cut -d' ' -f2)"
done | sort -n >"$work/frames"
awk '$1 > 60 {print $2}' "$work/frames" | sort -n | awk '
  {a[NR] = $1}
  END {printf "instructions per frame over %d frames after the first second: median %d, p99 %d, worst %d\n",
       NR, a[int((NR + 1) / 2)], a[int(NR * 0.99)], a[NR]}'
echo "worst frames (frame: instructions, costliest function below the frame):"
awk '$1 > 60' "$work/frames" | sort -k2 -n -r | head -5 | while read -r frame count; do
  top=$(callgrind_annotate --inclusive=yes "$work/frame.$frame-01" 2>/dev/null |
    grep -E '^ *[0-9,]+ \(' | grep -v -E 'PROGRAM TOTALS|libc-start|below main|main\b|RunGame|PlayFrames|World::Frame|World::CallEach|0x0' |
    head -1 | sed -E 's/^ *[0-9,]+ \(([0-9.]+%)\) *[^:]*:([^ (]*).*/\2 \1/' || true)
  echo "  $frame: $count  $top"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
