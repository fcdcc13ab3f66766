#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the game need.
# Idempotent: installs only what is missing, and refreshes the package lists at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang-14 libclang-rt-14-dev clang-format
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
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
