#!/usr/bin/env bash
# The windowed game's own frame: scripts/windowed_frame.sh [RUNS] [FRAMES] [-- GAME ARGS...]
# Runs the built game RUNS times (default 5) in a real window on its own Xvfb display, FRAMES frames
# each (default 3000) of the autoplayed Brawl8 scene at 1280x720, without the frame-rate hold or vsync
# (--uncapped), and reads the wall time of every frame (--frame-times). The first 120 frames (loading,
# first appearances) are left out. Prints each run's median and 99th percentile, then the median of the
# runs' medians with their spread (fastest and slowest median), the median 99th percentile and the
# machine's load average. KA_CPUS=0 or KA_CPUS=0,1 pins the game and its X server to those cores
# (taskset); KA_GAME names another build of the game.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5 frames=3000
[[ $# -gt 0 && "$1" != "--" ]] && { runs="$1"; shift; }
[[ $# -gt 0 && "$1" != "--" ]] && { frames="$1"; shift; }
[[ "${1:-}" == "--" ]] && shift
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "windowed_frame.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "windowed_frame.sh: needs xvfb-run (Debian: xvfb)" >&2; exit 2; }
args=("$@")
((${#args[@]})) || args=(--scene Brawl8 --autoplay)
pin=()
[[ -n "${KA_CPUS:-}" ]] && pin=(taskset -c "$KA_CPUS")
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
skip=120
# One frame's time at a fraction of the way through the sorted list, in milliseconds.
at() { sort -n "$1" | awk -v q="$2" '{a[NR] = $1} END {i = int(q * (NR - 1)) + 1; printf "%.2f", a[i] / 1000}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
medians=() p99s=()
for ((i = 0; i < runs; ++i)); do
  "${pin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" "${args[@]}" --uncapped --frames "$frames" --frame-times "$work/times" \
    --data-dir "$work/data" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  tail -n +$((skip + 1)) "$work/times" >"$work/frames"
  medians+=("$(at "$work/frames" 0.5)")
  p99s+=("$(at "$work/frames" 0.99)")
  echo "run $((i + 1)): $(wc -l <"$work/frames") frames, median ${medians[-1]} ms, p99 ${p99s[-1]} ms"
done
sorted=($(printf '%s\n' "${medians[@]}" | sort -g))
echo "windowed frame over $runs runs (cores: ${KA_CPUS:-all}): median $(median "${medians[@]}") ms" \
  "(runs' medians ${sorted[0]} to ${sorted[-1]} ms), p99 median $(median "${p99s[@]}") ms;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
