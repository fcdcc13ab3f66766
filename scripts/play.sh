#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display exists, otherwise a headless
# autoplayed run that prints what happened. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target knuckle-alley
game=build/dev/src/app/knuckle-alley
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ $# -gt 0 ]; then
  echo "no display found: a headless run"
  exec "$game" --headless "$@"
fi
echo "no display found: the hero bot plays level 1 headless"
# A throw-away save, so the demo leaves the player's own save as it was.
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
# The simulated ad network stands in for the real ones, so the videos of the fight's screens play.
"$game" --headless --level 1 --hero 0 --difficulty 0 --autoplay --ads simulated --data-dir "$save"
