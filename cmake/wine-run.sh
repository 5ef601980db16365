#!/bin/bash
# Runs a Windows test executable under Wine: wine-run.sh PREFIX EXE ARGS...
# The prefix is created once (under a lock, since ctest runs tests in
# parallel); Wine's own chatter is silenced so test output stays readable.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [[ ! -f $prefix/system.reg ]]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [[ ! -f $prefix/system.reg ]]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  exec 9>&-
fi
exec wine "$@"
