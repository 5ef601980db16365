#!/bin/bash
# Runs a Windows test executable under Wine: wine-run.sh PREFIX EXE ARGS...
# Each build folder has its own prefix, made on first use under a lock, as
# ctest starts tests in parallel. Tip: a persistent `wineserver -p` whose
# services were started outside ctest (scripts/test.sh does this) saves
# seconds per test.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [[ ! -f $prefix/system.reg ]]; then
  mkdir -p "$(dirname "$prefix")"
  {
    flock 9
    if [[ ! -f $prefix/system.reg ]]; then
      # Wine's services outlive wineboot: keep them off the lock and off
      # ctest's output pipes.
      wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    fi
  } 9>"$prefix.lock"
fi
exec wine "$@"
