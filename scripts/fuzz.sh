#!/usr/bin/env bash
# Fuzzes everything the game reads from outside, with clang's libFuzzer under ASan and UBSan. The
# targets are built in the asan preset's build, the one the sanitized test suite runs from.
#   scripts/fuzz.sh [SECONDS]   runs every target for SECONDS (default 60), in parallel, on a corpus
#                               seeded from the shipped content; prints the figures of each run and
#                               fails on any crash (CI runs 10 s). Each run first plays every seed and
#                               kept input, as --regress does, and fails unless it got through them.
#   scripts/fuzz.sh --regress   runs every target once over its seeds: the shipped content and the
#                               inputs kept in fuzz/corpus/<target>/ (past finds, fixed)
# A crash leaves its input in build/asan/fuzzing/artifacts/; copy it into fuzz/corpus/<target>/ once
# fixed. Six targets share fuzz_resource, one per resource kind, each with its own seeds and corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=run
seconds=60
if [ "${1:-}" = "--regress" ]; then
  mode=regress
elif [ -n "${1:-}" ]; then
  seconds="$1"
fi
bash scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset fuzz
build=build/asan
bin="$build/fuzz"
work="$build/fuzzing"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0}"
export SDL_AUDIODRIVER=dummy
export KA_FUZZ_TMP="${KA_FUZZ_TMP:-/tmp}"

# target name -> binary
declare -A binary=(
  [scripted_input]=fuzz_scripted_input [command_line]=fuzz_command_line [replay]=fuzz_replay
  [scene]=fuzz_scene [template]=fuzz_resource [clip]=fuzz_resource [controller]=fuzz_resource
  [skeleton]=fuzz_resource [sound]=fuzz_resource [fighter_data]=fuzz_resource
  [physics_settings]=fuzz_physics_settings [prefs_store]=fuzz_prefs_store [pose_table]=fuzz_pose_table
  [fetch_answer]=fuzz_fetch_answer [data_network]=fuzz_data_network [ads_config]=fuzz_ads_config
)
targets=(scripted_input command_line replay scene template clip controller skeleton sound fighter_data
         physics_settings prefs_store pose_table fetch_answer data_network ads_config)

# Resource files of one kind.
of_kind() { grep -rlE "\"kind\": *\"$1\"" content/resources --include='*.json' || true; }

seed_dir="$work/seeds"
rm -rf "$seed_dir"
for t in "${targets[@]}"; do mkdir -p "$seed_dir/$t"; done
cp content/demo/*.txt "$seed_dir/scripted_input/"
find content/scenes -name '*.json' ! -name build.json -exec cp {} "$seed_dir/scene/" \;
for pair in template:Template clip:AnimationClip controller:AnimatorController skeleton:Skeleton sound:AudioClip; do
  t="${pair%%:*}"
  of_kind "${pair#*:}" | while read -r f; do cp "$f" "$seed_dir/$t/$(echo "$f" | tr / _)"; done
done
cp content/settings/*.json "$seed_dir/physics_settings/"
cp content/source/poses/*.json "$seed_dir/pose_table/"
# The remote texts: a fetch answer and the two ad texts as the services would send them.
printf '%s' '{"entries": {"levelShowEndwave": "3", "taichi_threshold": "0.5", "endWavePopup": "true"}, "state": "UPDATE"}' \
  >"$seed_dir/fetch_answer/answer.json"
printf '%s' '{"NO_CHANGE": 1, "state": "NO_CHANGE"}' >"$seed_dir/fetch_answer/no_change.json"
printf '%s' '{"network": 1, "IdFAApplovin": "a", "IdRWApplovin": "b", "IdBNApplovin": "c", "IrsSDKKey": "k"}' \
  >"$seed_dir/data_network/network.json"
printf '%s' '[{"Position": "start_level", "Enable": true, "Time": 30}, {"position": "revive", "enable": false}]' \
  >"$seed_dir/ads_config/ads.json"
# A whole store with plain and obscured values, made by the save tool.
store_dir="$(mktemp -d)"
"$build/tools/ka-prefs/ka-prefs" --data-dir "$store_dir" set plain day 3 >/dev/null
"$build/tools/ka-prefs/ka-prefs" --data-dir "$store_dir" set plain name Strand >/dev/null
"$build/tools/ka-prefs/ka-prefs" --data-dir "$store_dir" set obscured OC 900 >/dev/null
cp "$store_dir/prefs.db" "$seed_dir/prefs_store/whole.db"
rm -rf "$store_dir"

kept() { [ -d "fuzz/corpus/$1" ] && echo "fuzz/corpus/$1"; true; }

if [ "$mode" = regress ]; then
  failed=0
  for t in "${targets[@]}"; do
    # shellcheck disable=SC2046
    if ! "$bin/${binary[$t]}" -runs=0 -timeout=30 "$seed_dir/$t" $(kept "$t") >"$work/regress-$t.log" 2>&1; then
      echo "fuzz regression: $t failed (log: $work/regress-$t.log)" >&2
      tail -30 "$work/regress-$t.log" >&2
      failed=1
    fi
  done
  [ $failed -eq 0 ] && echo "fuzz regression: ok (${#targets[@]} targets)"
  exit $failed
fi

mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"
# Inputs of earlier runs stay for a look; only this run's count.
started="$work/started"
touch "$started"
run_one() {
  t="$1"
  corpus="$work/corpus/$t"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  "$bin/$2" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t-" "$corpus" "$seed_dir/$t" $(kept "$t") >"$work/logs/$t.log" 2>&1 || true
}
export -f run_one kept
export work bin seconds seed_dir
for t in "${targets[@]}"; do echo "$t ${binary[$t]}"; done | xargs -P "$(nproc)" -L 1 bash -c 'run_one "$0" "$1"'

printf '%-17s %12s %9s %7s %7s %7s %s\n' target execs exec/s cov ft corpus crashes
status=0
for t in "${targets[@]}"; do
  log="$work/logs/$t.log"
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  speed=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -oE 'cov: [0-9]+' | grep -oE '[0-9]+' || echo 0)
  ft=$(echo "$last" | grep -oE 'ft: [0-9]+' | grep -oE '[0-9]+' || echo 0)
  corp=$(echo "$last" | grep -oE 'corp: [0-9]+' | grep -oE '[0-9]+' || echo 0)
  crashes=$(find "$work/artifacts" -name "$t-*" -newer "$started" | wc -l)
  printf '%-17s %12s %9s %7s %7s %7s %s\n' "$t" "$execs" "$speed" "$cov" "$ft" "$corp" "$crashes"
  [ "$crashes" -eq 0 ] || status=1
  # A run that never got through its seeds (it did not start, or stopped on one) checked less than
  # --regress would have.
  if ! grep -q 'INITED' "$log"; then
    echo "fuzz: $t did not get through its seeds (log: $log)" >&2
    tail -30 "$log" >&2
    status=1
  fi
done
exit $status
