#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and builds the C example of
# doc/ against it as a host project would: through the CMake package
# (velt::velt and velt::velt_static) and through pkg-config (shared, and
# --static into a fully static program), then runs every program.
# Usage: installed_consumer_test.sh BUILD_DIR SOURCE_DIR C_COMPILER
set -uo pipefail

build=$1 src=$2 cc=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

pc=$(find "$prefix" -name velt.pc -path '*/pkgconfig/*' | head -n 1)
config=$(find "$prefix" -name veltConfig.cmake | head -n 1)
[[ -n $pc ]] || fail "no velt.pc installed"
[[ -n $config ]] || fail "no veltConfig.cmake installed"
[[ -f ${config%/*}/veltConfigVersion.cmake ]] || fail "no version file"
[[ -f $prefix/share/velt/veltam2.clx ]] || fail "no veltam2.clx installed"
((failures == 0)) || exit 1

# The default sentence has two misspellings and a doubled word; each
# misspelling's suggestions hold the word meant.
check_program() {  # NAME PROGRAM: runs it on a bad and a clean sentence
  local name=$1 program=$2 out status
  out=$("$program" 2>&1)
  status=$?
  if ((status != 1)); then
    fail "$name: exit $status on the example sentence: $out"
  fi
  local -a lines
  mapfile -t lines <<<"$out"
  ((${#lines[@]} == 3)) && [[ ${lines[0]} == "recieve: receive"* ]] &&
    [[ "${lines[1]} " == "leter: "*" letter "* ]] &&
    [[ ${lines[2]} == "the: doubled word" ]] ||
    fail "$name: problems differ: got [$out]"
  out=$("$program" "The garden party is in June." 2>&1)
  status=$?
  ((status == 0)) && [[ -z $out ]] ||
    fail "$name: clean sentence gave exit $status and [$out]"
  out=$("$program" "word" "$work/none.clx" 2>&1)
  status=$?
  ((status == 2)) && [[ $out == *"cannot open"* ]] ||
    fail "$name: missing dictionary gave exit $status and [$out]"
}
# ldd's whole output first: grep -q ending the pipe early would fail it.
links_libvelt_so() { [[ $(ldd "$1" 2>/dev/null) == *libvelt.so* ]]; }

# CMake package.
if cmake -S "$src/tests/consumer" -B "$work/cmake" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_PREFIX_PATH="$prefix" \
  -DEXAMPLE_SOURCE="$src/doc/check_sentence_example.c" \
  >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
  check_program "cmake velt::velt" "$work/cmake/check_shared"
  check_program "cmake velt::velt_static" "$work/cmake/check_static"
  links_libvelt_so "$work/cmake/check_shared" ||
    fail "velt::velt does not link libvelt.so"
  links_libvelt_so "$work/cmake/check_static" &&
    fail "velt::velt_static links libvelt.so"
else
  cat "$work/cmake.log"
  fail "the CMake consumer did not build"
fi
# The version file refuses a major version the package is not.
if cmake -S "$src/tests/consumer" -B "$work/cmake-v6" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" \
  -DVELT_REQUIRED_VERSION=6 \
  -DEXAMPLE_SOURCE="$src/doc/check_sentence_example.c" >/dev/null 2>&1; then
  fail "find_package(velt 6) accepted version 5"
fi

# pkg-config.
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH=${pc%/*}
  dictdir=$(pkg-config --variable=dictdir velt)
  [[ $dictdir == "$prefix/share/velt" ]] ||
    fail "velt.pc dictdir is $dictdir, not $prefix/share/velt"
  define=-DVELT_DICTIONARY_DIR=\"$dictdir\"
  # shellcheck disable=SC2046 # pkg-config prints several words on purpose
  if "$cc" -std=c99 -Wall -Werror "$define" \
    "$src/doc/check_sentence_example.c" -o "$work/pc_shared" \
    $(pkg-config --cflags --libs velt) \
    -Wl,-rpath,"$(pkg-config --variable=libdir velt)" 2>"$work/pc.log"; then
    check_program "pkg-config shared" "$work/pc_shared"
    links_libvelt_so "$work/pc_shared" || fail "pkg-config did not link .so"
  else
    cat "$work/pc.log"
    fail "pkg-config shared link"
  fi
  # shellcheck disable=SC2046
  if "$cc" -std=c99 -Wall -Werror -static "$define" \
    "$src/doc/check_sentence_example.c" -o "$work/pc_static" \
    $(pkg-config --static --cflags --libs velt) 2>"$work/pc.log"; then
    check_program "pkg-config --static" "$work/pc_static"
    ldd "$work/pc_static" >/dev/null 2>&1 && fail "-static gave a dynamic one"
  else
    cat "$work/pc.log"
    fail "pkg-config --static link (Libs.private incomplete?)"
  fi
else
  fail "pkg-config is not installed (scripts/install-deps.sh installs it)"
fi

if ((failures)); then
  echo "installed_consumer_test: $failures failure(s)"
  exit 1
fi
echo "installed_consumer_test: all consumers built and ran"
