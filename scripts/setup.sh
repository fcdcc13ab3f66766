#!/usr/bin/env bash
# Installs the Debian packages that building, testing, checking and fuzzing the game need.
# Idempotent: installs only what is missing. The package lists are refreshed first when they are
# missing or more than a week old (a fresh machine has none), so apt never reports packages it
# merely has not heard of yet.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang-14 libclang-rt-14-dev clang-format clang-tidy-14
  libsdl2-dev libsdl2-mixer-dev
  libbullet-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libsodium-dev libstb-dev fonts-dejavu-core
  libcurl4-openssl-dev openssl python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libgles-dev libegl-dev libgl1-mesa-dri mesa-utils-bin
  xvfb xauth
  gnuplot-nox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
lists_fresh() {
  # Any package index younger than seven days counts as fresh.
  [ -n "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mtime -7 -print -quit 2>/dev/null)" ]
}
updated=0
if ! lists_fresh; then
  echo "setup: refreshing the package lists"
  "${sudo_cmd[@]}" apt-get update
  updated=1
fi
echo "setup: installing ${missing[*]}"
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  # Lists that looked fresh can still lack a package's current version.
  [ $updated -eq 0 ] || exit 1
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
