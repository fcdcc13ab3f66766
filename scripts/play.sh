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
echo "no display found: a headless run of the arena demo"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec "$game" --headless --scene Arena --input content/demo/arena_walk_jump.txt --frames 330 "$@"
