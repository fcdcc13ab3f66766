#!/usr/bin/env bash
# Start-up of the whole game process, warm disk: scripts/startup_time.sh [RUNS] [-- GAME ARGS...]
# Runs the built game RUNS times (default 15) to its first frame and out again, after warm-up runs
# that warm the disk and fill the sound cache, and prints the median, the fastest and the slowest wall
# time, the median peak resident memory and the machine's load average (other work on the machine
# moves the figures). Without game arguments: headless, the Brawl8 scene, one frame. KA_GAME names
# another build of the game.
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
# Sounds load on a worker thread and a short run ends before it is done, so the warm-up repeats until
# a run adds no entry to the cache.
entries() { if [[ -d "$data/sound-cache" ]]; then find "$data/sound-cache" -name '*.clip' | wc -l; else echo 0; fi; }
for ((warm = 0, before = -1; warm < 20 && before != $(entries); ++warm)); do
  before=$(entries)
  "$game" "${args[@]}" --data-dir "$data" >/dev/null 2>&1
done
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
  "peak resident memory median $(($(median "${memory[@]}") / 1024)) MB;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
