#!/bin/sh
# Rebuilds the fighter clips in content/resources/Anim/Clips from the pose tables next to this script.
#   content/source/poses/regenerate.sh [BUILD_DIR]      (default: build/dev)
# Each written clip is loaded back through the engine, so a table that makes a bad clip fails here.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-"$root/build/dev"}
tool="$build/tools/posetool/ka-posetool"
if [ ! -x "$tool" ]; then
    echo "regenerate.sh: build ka-posetool first: cmake --build $build --target ka-posetool" >&2
    exit 1
fi
mkdir -p "$root/content/resources/Anim/Clips"
for table in "$root"/content/source/poses/*.json; do
    name=$(basename "$table" .json)
    "$tool" --content "$root/content" "$table" "$root/content/resources/Anim/Clips/$name.json"
done
