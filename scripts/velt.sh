#!/bin/bash
# Runs the velt command-line tool from the native build, building it first
# when needed: scripts/velt.sh version, scripts/velt.sh check FILE, ...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${VELT_BUILD_DIR:-${VELT_BUILD_ROOT:-$root/build}/native-ci}

"$root/scripts/install-deps.sh" >&2
if [[ ! -f $dir/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELT_WERROR=ON -DVELT_BUILD_BENCH=ON >&2
fi
targets=(--target velt_cli)
if grep -q velt_dictionary "$dir/Makefile" "$dir/build.ninja" 2>/dev/null; then
  targets+=(--target velt_dictionary)
fi
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" >&2
exec "$dir/tools/velt" "$@"
