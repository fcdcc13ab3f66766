#!/bin/sh
# Rebuilds the level templates (content/resources/Levels) and the street settings
# (content/resources/Streets) from the level table next to this script.
#   content/source/levels/regenerate.sh [BUILD_DIR]      (default: build/dev)
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-"$root/build/dev"}
tool="$build/tools/levelgen/ka-levelgen"
if [ ! -x "$tool" ]; then
    echo "regenerate.sh: build ka-levelgen first: cmake --build $build --target ka-levelgen" >&2
    exit 1
fi
"$tool" "$root/content/source/levels/levels.json" "$root/content/resources"
