#!/usr/bin/env bash
# Start-up of the whole game process, warm disk: scripts/startup_time.sh [RUNS] [-- GAME ARGS...]
# Runs the built game RUNS times (default 15) to its first frame and out again, after one run that
# warms the disk and the sound cache, and prints the median, the fastest and the slowest wall time
# and the median peak resident memory. Without game arguments: headless, the Brawl8 scene, one frame.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-15}"
shift || true
[[ "${1:-}" == "--" ]] && shift
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "startup_time.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
args=("$@")
((${#args[@]})) || args=(--headless --scene Brawl8 --frames 1)
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" "${args[@]}" --data-dir "$data" >/dev/null 2>&1
times=() memory=()
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  /usr/bin/time -o "$data/time" -f "%M" "$game" "${args[@]}" --data-dir "$data" >/dev/null 2>&1
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
  memory+=("$(tail -1 "$data/time")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
echo "start-up over $runs runs: median $(ms "$(median "${times[@]}")") ms," \
  "fastest $(ms "${sorted[0]}") ms, slowest $(ms "${sorted[-1]}") ms;" \
  "peak resident memory median $(($(median "${memory[@]}") / 1024)) MB"
