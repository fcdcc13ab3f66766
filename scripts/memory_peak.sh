#!/usr/bin/env bash
# Peak resident memory of the whole game process through its screens: scripts/memory_peak.sh [FRAMES]
# Runs the built game on a fresh data folder, each run under /usr/bin/time -v, and prints the peak
# resident set of each: headless, the splash into the menu and a level played by the hero bot
# (--autoplay), and a campaign of two levels from the menu with the bot's shopping between them (the
# upgrade, skill and weapon panels); then the same in a 1280x720 window (SDL's offscreen driver where
# there is no display) for at most FRAMES frames each (default 2400, the window's own frame rate), and
# the machine's load average. KA_GAME names another build.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-2400}"
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "memory_peak.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
peak() {
  local name="$1"
  shift
  rm -rf "$work/data"
  if /usr/bin/time -v -o "$work/time" "$game" "$@" --data-dir "$work/data" >"$work/log" 2>&1; then
    echo "  $name: peak resident $(awk '/Maximum resident/ {printf "%.0f", $NF / 1024}' "$work/time") MB" \
      "($(grep -m1 '^ran scene' "$work/log" | cut -d: -f1))"
  else
    echo "  $name: the run failed (exit $?): $(tail -1 "$work/log")"
  fi
}
echo "peak resident memory of the whole process:"
peak "headless, splash, menu and a level" --headless --autoplay
peak "headless, campaign of two levels with shopping" --headless --campaign 2 --frames 20000
peak "window, splash, menu and a level" --autoplay --frames "$frames"
peak "window, campaign with shopping" --campaign 2 --frames "$frames"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
