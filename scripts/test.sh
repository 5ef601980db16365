#!/bin/bash
# Builds VELT and runs every test suite: natively (warnings as errors),
# under AddressSanitizer + UBSan, the thread tests under ThreadSanitizer,
# cross-built for 32-bit Windows under Wine, then bounded libFuzzer runs
# (clang) when fuzz/ has targets.
# Usage: scripts/test.sh [native] [asan] [tsan] [win32] [fuzz]  (default: all)
# Installs missing packages first when run as root.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=${VELT_BUILD_ROOT:-$root/build}
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# Under sudo, a build root made here belongs to the user who ran sudo, so
# that their scripts/velt.sh can still make its own folder in it.
if [[ ! -d $builds && -n ${SUDO_UID:-} && -n ${SUDO_GID:-} ]]; then
  install -d -o "$SUDO_UID" -g "$SUDO_GID" "$builds"
fi

stages=("$@")
((${#stages[@]})) || stages=(native asan tsan win32 fuzz)

elapsed() { echo "test.sh: $1 took $((SECONDS - $2)) s"; }

run_native() {
  local dir=$builds/native-ci start=$SECONDS
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELT_WERROR=ON -DVELT_BUILD_BENCH=ON
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure
  elapsed native "$start"
}

run_asan() {
  local dir=$builds/asan start=$SECONDS
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DVELT_WERROR=ON \
    -DVELT_SANITIZE=ON -DVELT_FORMAT_CHECK=OFF -DCMAKE_CXX_FLAGS=-O1 \
    -DCMAKE_C_FLAGS=-O1
  cmake --build "$dir" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure
  elapsed asan "$start"
}

# ThreadSanitizer over the library and the tests that run threads against
# it: threads on sessions of their own and threads sharing one session, the
# engine lock, and user dictionaries shared between writers. Only those are
# built, to keep the stage short. The engine lock is an atomic word, whose
# acquire and release the sanitizer sees; its futex sleeps order nothing.
run_tsan() {
  local dir=$builds/tsan start=$SECONDS
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELT_WERROR=ON -DVELT_FORMAT_CHECK=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_C_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
  cmake --build "$dir" -j"$jobs" --target thread_stress_test \
    text_lexicon_sharing_test engine_lock_posix_test
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure \
    -R '^(ThreadStressTest|TextLexSharingTest|EngineLockPosixTest)\.'
  elapsed tsan "$start"
}

run_win32() {
  local dir=$builds/win32 start=$SECONDS
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELT_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
  cmake --build "$dir" -j"$jobs"
  export WINEPREFIX=$dir/wineprefix WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Keep one wineserver up for the whole run (a new one per test costs
  # seconds), and start Wine's services here with their output on /dev/null:
  # started by a test they would inherit ctest's pipes and keep it waiting.
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i </dev/null >/dev/null 2>&1 || true
  # The dialog tests' windows live in one virtual desktop: without a window
  # manager on the display, every top-level window that hides would make
  # Wine wait a second for the X server.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
    </dev/null >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
    /d 1024x768 /f </dev/null >/dev/null 2>&1 || true
  local status=0
  # Dialog tests need a display; Xvfb provides one where there is none.
  if [[ -z ${DISPLAY:-} ]] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1024x768x24" \
      ctest --test-dir "$dir" -j"$jobs" --output-on-failure || status=$?
  else
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure || status=$?
  fi
  # Leave no wineserver behind holding the output open.
  wineserver -k 2>/dev/null || true
  elapsed win32 "$start"
  return "$status"
}

run_fuzz() {
  local dir=$builds/fuzz start=$SECONDS
  if ! compgen -G "$root/fuzz/*_fuzz.cc" >/dev/null; then
    echo "test.sh: no fuzz targets"
    return 0
  fi
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELT_WERROR=ON \
    -DVELT_SANITIZE=ON -DVELT_BUILD_FUZZ=ON -DVELT_FORMAT_CHECK=OFF \
    -DVELT_FUZZ_SECONDS="${VELT_FUZZ_SECONDS:-60}"
  cmake --build "$dir" -j"$jobs" --target velt_fuzzers
  ctest --test-dir "$dir" -L fuzz-run -j"$jobs" --output-on-failure
  elapsed fuzz "$start"
}

for stage in "${stages[@]}"; do
  case $stage in
    native | asan | tsan | win32 | fuzz) "run_$stage" ;;
    *)
      echo "test.sh: unknown stage '$stage' (native, asan, tsan, win32, fuzz)" >&2
      exit 2
      ;;
  esac
done
