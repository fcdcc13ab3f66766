#!/usr/bin/env bash
# Builds the game and its tests for 64-bit ARM, the phones' processor, with Debian's cross compiler,
# runs the headless test suite and one autoplayed level under qemu's user-mode emulation, and checks
# that the headless demo's state dumps are byte-identical to those of the x86-64 build.
#   scripts/arm64.sh              all of it (the x86-64 dev build is built too, for the comparison)
#   scripts/arm64.sh --no-suite   the build, the autoplayed level and the dump comparison only
# It installs what it needs: the cross compiler and qemu-user on the host, and the arm64 builds of the
# game's libraries into a sysroot folder (build/arm64-sysroot, or KA_ARM64_SYSROOT), resolved and
# fetched by apt from the host's package sources into a state of its own, so that the host's packages
# stay as they are. The figures (build and test times) are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=1
if [ "${1:-}" = "--no-suite" ]; then
  suite=0
elif [ -n "${1:-}" ]; then
  echo "usage: scripts/arm64.sh [--no-suite]" >&2
  exit 2
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
sysroot="$(realpath -m "${KA_ARM64_SYSROOT:-build/arm64-sysroot}")"
export KA_ARM64_SYSROOT="$sysroot"

bash scripts/setup.sh
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
host_tools=(g++-aarch64-linux-gnu qemu-user)
missing=()
for p in "${host_tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "arm64: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The arm64 libraries the build and the tests use (the GL driver for the screenshot tests; the C++
# library comes with the cross compiler).
libraries=(
  libsdl2-dev libsdl2-mixer-dev libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libsodium-dev libstb-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
)
# apt with a state of its own: the host's package sources (with their source packages too), arm64 only.
apt_dir="$sysroot-apt"
apt_private=(-o APT::Architecture=arm64 -o APT::Architectures::=arm64
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" -o Dir::Etc::SourceList=/dev/null
  -o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/state/status"
  -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1)
private_apt() {
  if [ ! -f "$apt_dir/state/status" ]; then
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed -E 's/^Types:.*/Types: deb deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n -E 's/^deb (.*)/deb \1\ndeb-src \1/p' "$f" >"$apt_dir/sources.list.d/$(basename "$f").list"
    done
    touch "$apt_dir/state/status"
    apt-get "${apt_private[@]}" -q update >/dev/null
  fi
  apt-get "${apt_private[@]}" -q -y "$@"
}

stamp="$sysroot/.packages"
if [ "$(cat "$stamp" 2>/dev/null)" != "${libraries[*]}" ]; then
  echo "arm64: making the sysroot $sysroot"
  rm -rf "$sysroot" "$apt_dir"
  mkdir -p "$sysroot/usr/lib" "$sysroot/usr/bin" "$sysroot/usr/sbin"
  # Debian's own layout: /lib, /bin and /sbin are links into /usr.
  for d in lib bin sbin; do ln -s "usr/$d" "$sysroot/$d"; done
  private_apt --no-install-recommends --download-only install "${libraries[@]}" >/dev/null
  for deb in "$apt_dir"/cache/archives/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  rm -f "$apt_dir"/cache/archives/*.deb
  # Links to absolute paths (libm.so -> /lib/...) point into the sysroot instead.
  find "$sysroot" -type l -lname '/*' | while read -r link; do
    ln -sfnr "$sysroot$(readlink "$link")" "$link"
  done
  echo "${libraries[*]}" >"$stamp"
fi

# Debian's arm64 Bullet was compiled with multiplies and adds fused (the compiler's default there), so
# its physics rounds otherwise than the x86-64 one: the sysroot gets Bullet's libraries built again
# from the same Debian source, as Debian builds them but without fusing.
if [ ! -f "$sysroot/.bullet" ]; then
  echo "arm64: building Bullet without fused multiply-adds"
  bullet="$sysroot-bullet"
  rm -rf "$bullet"
  mkdir -p "$bullet"
  (cd "$bullet" && private_apt source --download-only bullet >/dev/null 2>&1 &&
    dpkg-source --no-check -x ./*.dsc source >/dev/null)
  log="$bullet/build.log"
  if ! { cmake -S "$bullet/source" -B "$bullet/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/toolchains/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-ffp-contract=off -DCMAKE_C_FLAGS=-ffp-contract=off -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_SHARED_LIBS=ON -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF &&
    cmake --build "$bullet/build" --target LinearMath BulletCollision BulletDynamics BulletSoftBody; } >"$log" 2>&1; then
    tail -30 "$log" >&2
    echo "arm64: Bullet did not build (log: $log)" >&2
    exit 1
  fi
  for lib in LinearMath BulletCollision BulletDynamics BulletSoftBody; do
    built=$(find "$bullet/build/src" -name "lib$lib.so.*.*" | head -1)
    cp "$built" "$sysroot/usr/lib/aarch64-linux-gnu/$(basename "$built")"
  done
  rm -rf "$bullet"
  touch "$sysroot/.bullet"
fi

# The x86-64 build the dumps are compared with.
cmake --preset dev >/dev/null
cmake --build --preset dev --target knuckle-alley

cmake --preset arm64 >/dev/null
started=$(date +%s)
cmake --build --preset arm64
built=$(date +%s)
build_seconds=$((built - started))

suite_line="not run (--no-suite)"
if [ $suite -eq 1 ]; then
  started=$(date +%s)
  ctest_log="build/arm64/ctest.log"
  status=0
  ctest --preset arm64 -j "$CMAKE_BUILD_PARALLEL_LEVEL" >"$ctest_log" 2>&1 || status=$?
  suite_seconds=$(($(date +%s) - started))
  grep -E "tests passed|The following tests FAILED|^\s+[0-9]+ - " "$ctest_log" || true
  suite_line="$(grep -E 'tests passed' "$ctest_log" || echo 'no summary') in ${suite_seconds} s"
  if [ $status -ne 0 ]; then
    echo "arm64: the test suite failed under emulation (log: $ctest_log)" >&2
    exit 1
  fi
fi

emulate=(qemu-aarch64 -L "$sysroot")
arm_game=build/arm64/src/app/knuckle-alley
x86_game=build/dev/src/app/knuckle-alley
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One autoplayed level: the same report on both processors.
started=$(date +%s)
"${emulate[@]}" "$arm_game" --headless --level 1 --autoplay --ads simulated --data-dir "$work/arm-level" \
  --report "$work/arm-level.json" >"$work/arm-level.txt"
level_seconds=$(($(date +%s) - started))
"$x86_game" --headless --level 1 --autoplay --ads simulated --data-dir "$work/x86-level" \
  --report "$work/x86-level.json" >"$work/x86-level.txt"
grep -E "^level 1 .* at [0-9.]+ s:" "$work/arm-level.txt" || true
level_same=yes
cmp -s "$work/arm-level.json" "$work/x86-level.json" || level_same=no

# The README's headless demo, dumped every ten frames.
dumps_same=yes
for build in arm x86; do
  runner=()
  game="$x86_game"
  if [ $build = arm ]; then
    runner=("${emulate[@]}")
    game="$arm_game"
  fi
  "${runner[@]}" "$game" --headless --data-dir "$work/$build-demo" --dump-state "$work/$build-demo.jsonl" \
    --dump-every 10 >/dev/null
done
if ! cmp "$work/x86-demo.jsonl" "$work/arm-demo.jsonl"; then
  dumps_same=no
fi

echo "arm64: build ${build_seconds} s; suite under emulation: ${suite_line}"
echo "arm64: autoplayed level 1 under emulation ${level_seconds} s, report identical to x86-64: ${level_same}"
echo "arm64: headless demo dumps ($(wc -l <"$work/x86-demo.jsonl") lines) byte-identical to x86-64: ${dumps_same}"
[ "$dumps_same" = yes ] && [ "$level_same" = yes ]
