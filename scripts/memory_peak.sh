#!/usr/bin/env bash
# Peak resident memory of the whole game process through its screens: scripts/memory_peak.sh [FRAMES]
# Runs the built game on a fresh data folder, each run under /usr/bin/time -v, and prints the peak
# resident set of each: headless, the splash into the menu and a level played by the hero bot
# (--autoplay), the menu with every panel a player opens by touch (settings, credits, upgrade, skills
# with its live preview, weapons with a weapon shown, the free-coins offer), each closed again, and then
# Play into level 1, and a campaign of two levels from the menu with the bot's shopping between them
# (the upgrade, skill and weapon panels); then the same in a 1280x720 window (SDL's offscreen driver
# where there is no display) for at most FRAMES frames each (default 2400, the window's own frame
# rate; the panels take the first 1450). Last the largest peak headless and windowed beside their
# budgets (100 and 200 MB) and the machine's load average. KA_GAME names another build.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-2400}"
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "memory_peak.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A finger's tap at x, y of the 1280x720 screen (origin bottom-left) at frame $1.
tap() { printf '@%d pointer 0 down %d %d\n@%d pointer 0 up %d %d\n' "$1" "$2" "$3" "$(($1 + 4))" "$2" "$3"; }
{
  tap 100 103 671   # SETTINGS
  tap 220 387 587   # its BACK
  tap 300 270 671   # CREDITS
  tap 420 640 190   # its CLOSE
  tap 500 925 214   # UPGRADE
  tap 620 580 541   # its BACK
  tap 700 1053 214  # SKILLS (the live preview plays)
  tap 880 636 598   # its BACK
  tap 960 1181 214  # WEAPONS
  tap 1060 593 450  # the bat
  tap 1140 593 584  # its BACK
  tap 1220 1221 670 # the free oranges' +
  tap 1340 640 210  # its CLOSE
  tap 1420 1053 353 # PLAY
} >"$work/panels.txt"

headless=0
windowed=0
peak() {
  local name="$1" kind="$2"
  shift 2
  rm -rf "$work/data"
  if /usr/bin/time -v -o "$work/time" "$game" "$@" --data-dir "$work/data" >"$work/log" 2>&1; then
    local mb
    mb="$(awk '/Maximum resident/ {printf "%.0f", $NF / 1024}' "$work/time")"
    echo "  $name: peak resident $mb MB ($(grep -m1 '^ran scene' "$work/log" | cut -d: -f1))"
    if [[ "$kind" == headless ]]; then
      ((mb > headless)) && headless="$mb"
    else
      ((mb > windowed)) && windowed="$mb"
    fi
  else
    echo "  $name: the run failed (exit $?): $(tail -1 "$work/log")"
  fi
  return 0
}
echo "peak resident memory of the whole process:"
peak "headless, splash, menu and a level" headless --headless --autoplay
peak "headless, menu with every panel, then level 1" headless --headless --scene Level --input "$work/panels.txt" \
  --frames 2400
peak "headless, campaign of two levels with shopping" headless --headless --campaign 2 --frames 20000
peak "window, splash, menu and a level" windowed --autoplay --frames "$frames"
peak "window, menu with every panel, then level 1" windowed --scene Level --input "$work/panels.txt" \
  --frames "$frames"
peak "window, campaign with shopping" windowed --campaign 2 --frames "$frames"
verdict() { (($1 <= $2)) && echo "within" || echo "OVER"; }
echo "largest peak: headless $headless MB ($(verdict "$headless" 100) 100 MB)," \
  "windowed $windowed MB ($(verdict "$windowed" 200) 200 MB)"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
