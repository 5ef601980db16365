#!/bin/bash
# Runs the velt command-line tool, building it first when needed:
#   scripts/velt.sh check FILE, scripts/velt.sh suggest WORD, ...
# Installs (as root) only what the tool and its built-in dictionary need, and
# builds them without tests or benchmarks in build/tool, a folder of its own
# that scripts/test.sh never touches. When the build is up to date it prints
# nothing but the tool's output. A set-up failure exits 2 (the tool's code
# for errors) with one line saying what to run.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${VELT_BUILD_DIR:-${VELT_BUILD_ROOT:-$root/build}/tool}

handback=()
hand_back() {
  if ((${#handback[@]})); then
    chown -R "$SUDO_UID:$SUDO_GID" "${handback[@]}" 2>/dev/null
  fi
}
fail() {
  hand_back
  echo "velt.sh: $*" >&2
  exit 2
}

# install-deps prints its own line naming what to run.
"$root/scripts/install-deps.sh" --tool >&2 || exit 2

# Under sudo, the build folder (and any folder above it made here) goes to
# the user who ran sudo, whose later runs without sudo then build in it.
if ((EUID == 0)) && [[ -n ${SUDO_UID:-} && -n ${SUDO_GID:-} ]]; then
  made=$dir
  while [[ ! -e $(dirname "$made") ]]; do made=$(dirname "$made"); done
  handback=("$made" "$dir")
fi
# A folder left by a run as root without sudo cannot take a user's build.
if ! mkdir -p "$dir" 2>/dev/null || [[ ! -w $dir ]]; then
  owned=$dir
  while [[ ! -e $owned ]]; do owned=$(dirname "$owned"); done
  fail "cannot write $owned (it belongs to $(stat -c %U "$owned"));" \
    "run: sudo chown -R $(id -un) '$owned'"
fi
log=$dir/velt-build.log
if [[ ! -f $dir/CMakeCache.txt ]]; then
  echo "velt.sh: building velt in $dir (log: $log)" >&2
  if ! cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELT_BUILD_TESTS=OFF -DVELT_BUILD_BENCH=OFF -DVELT_FORMAT_CHECK=OFF \
    -DVELT_BUILD_ENCHANT=OFF >"$log" 2>&1; then
    rm -f "$dir/CMakeCache.txt"
    fail "configuring the build failed; run: cat '$log'"
  fi
fi
if ! cmake --build "$dir" -j"$(nproc)" --target velt_cli velt_dictionary \
  >"$log" 2>&1; then
  fail "the build of velt failed; run: cat '$log'"
fi
hand_back
exec "$dir/tools/velt" "$@"
