#!/bin/bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time. New inputs and crashers stay in the build tree
# (<build>/fuzz-work/<target>/); copy a crasher into fuzz/corpus/<target>/
# once it is fixed so that every build replays it.
# Usage: fuzz/run_fuzzers.sh [seconds per target] [target...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${VELT_FUZZ_BUILD_DIR:-$root/build/fuzz-run}
seconds=${1:-60}
(($# > 0)) && shift
targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in "$root"/fuzz/*_fuzz.cc; do
    targets+=("$(basename "$source" .cc)")
  done
fi

cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELT_SANITIZE=ON -DVELT_BUILD_FUZZ=ON -DVELT_FORMAT_CHECK=OFF \
  -DVELT_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$dir" -j"${VELT_FUZZ_JOBS:-4}" --target velt_fuzzers

status=0
for target in "${targets[@]}"; do
  work=$dir/fuzz-work/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  seeds=()
  [[ -d $root/fuzz/corpus/$target ]] && seeds=("$root/fuzz/corpus/$target")
  echo "run_fuzzers: $target for $seconds s"
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" "${seeds[@]}" \
      2>"$work/log.txt"; then
    echo "run_fuzzers: $target FAILED; see $work/log.txt and $work/artifacts/"
    tail -40 "$work/log.txt"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/log.txt" |
      sed "s/^/run_fuzzers: $target: /" || true
  fi
done
exit "$status"
