#!/bin/bash
# Installs the Debian packages the build and the tests need, when some are
# missing. Needs root for that (as in CI); without root it prints one line
# naming what to run and exits 1.
#   install-deps.sh          everything the tests, benchmarks and the
#                            Windows build need (VELT_PACKAGES)
#   install-deps.sh --tool   only what building the velt tool and its
#                            built-in dictionary needs (VELT_TOOL_PACKAGES)
# New build needs of the tool go into VELT_TOOL_PACKAGES, other build or
# test dependencies into VELT_PACKAGES.
set -euo pipefail

# The tool and veltam2.clx: a C++ compiler, CMake, make, the word list,
# ncurses for the interactive commands (optional to the build, wanted here)
# and SCOWL's lists for the word frequencies of the ranking (veltam2.frq).
VELT_TOOL_PACKAGES="cmake g++ make wamerican libncurses-dev scowl"

VELT_PACKAGES="$VELT_TOOL_PACKAGES googletest libgtest-dev libgmock-dev
  libbenchmark-dev g++-mingw-w64-i686-posix mingw-w64-i686-dev wine
  wine32:i386 xvfb xauth imagemagick clang libclang-rt-14-dev clang-format
  wbritish wfrench emacs-nox libhunspell-dev libaspell-dev libnuspell-dev hunspell-en-us
  aspell aspell-en hunspell liblingua-ispell-perl libtest-spelling-perl
  pkg-config libenchant-2-dev enchant-2 python3-enchant
  hyperfine tmux lintian"

packages=$VELT_PACKAGES
if [[ ${1:-} == --tool ]]; then
  packages=$VELT_TOOL_PACKAGES
elif (($#)); then
  echo "install-deps: unknown argument '$1' (only --tool)" >&2
  exit 2
fi

missing=()
for package in $packages; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null ||
           true)
  [[ $status == installed ]] || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
needs_i386=0
for package in "${missing[@]}"; do
  [[ $package == *:i386 ]] && needs_i386=1
done
if ((EUID != 0)); then
  if ((needs_i386)); then
    echo "install-deps: missing packages: ${missing[*]}; run: sudo $0" >&2
  else
    echo "install-deps: missing packages: ${missing[*]};" \
      "run: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  fi
  exit 1
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ((needs_i386)) && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
