#!/usr/bin/env bash
# clang-tidy (the checked-in .clang-tidy) over the project's own sources, in parallel:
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
root="$(pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Only our translation units; third-party headers are filtered by HeaderFilterRegex.
if ! run-clang-tidy-14 -extra-arg=-Wno-unknown-warning-option -p "$build" -j "$jobs" -quiet "$root/(src|tools|tests|bench)/.*\.cpp$" >"$log" 2>&1; then
  sed "s/\x1b\[[0-9;]*m//g" "$log" | grep -E "(warning|error):" | sed "s|$root/||" | sort -u >&2 || cat "$log" >&2
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: ok"
