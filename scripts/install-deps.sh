#!/bin/bash
# Installs the Debian packages the build and the tests need, when some are
# missing. Needs root for that (as in CI); without root it names what is
# missing and fails. Add new build or test dependencies to VELT_PACKAGES.
set -euo pipefail

VELT_PACKAGES="cmake g++ make googletest libgtest-dev libgmock-dev
  libbenchmark-dev g++-mingw-w64-i686-posix mingw-w64-i686-dev wine
  wine32:i386 xvfb xauth clang libclang-rt-14-dev clang-format wamerican
  wbritish wfrench emacs-nox libhunspell-dev libaspell-dev libnuspell-dev hunspell-en-us
  aspell aspell-en"

missing=()
for package in $VELT_PACKAGES; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null ||
           true)
  [[ $status == installed ]] || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
if ((EUID != 0)); then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root (sudo $0) to install them" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
