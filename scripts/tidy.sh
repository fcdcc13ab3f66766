#!/usr/bin/env bash
# clang-tidy (the checked-in .clang-tidy files) over the project's own sources, in parallel:
# scripts/tidy.sh [BUILD_DIR]   (default build/dev, which must be configured: it holds compile_commands.json)
# Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json (configure the build first)" >&2
  exit 2
fi
jobs="$(nproc)"
# A folder's files are checked as one translation unit (scripts/tidy_units.py says why and how).
if ! python3 scripts/tidy_units.py "$build" "$jobs"; then
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: ok"
