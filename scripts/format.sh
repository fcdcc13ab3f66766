#!/usr/bin/env bash
# clang-format over the project's C++ files: scripts/format.sh [--check] [FILE...]
# --check changes nothing and fails, naming each file, when one is out of format (CI and pre-commit).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.inl' '*.hpp')
fi
[ ${#files[@]} -gt 0 ] || exit 0
if [ $check -eq 0 ]; then
  exec clang-format -i "${files[@]}"
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: out of clang-format (run scripts/format.sh):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ok (${#files[@]} files)"
