# Sourced by the velt tool's test scripts: counters and the expect helper.
# The script prints "$passed passed, $failed failed" at its end.
passed=0
failed=0

fail() { echo "FAIL: $1"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }

# expect NAME STATUS PATTERN COMMAND... : exit status and a line of output
# (stdout and stderr together) matching PATTERN (grep -E; empty: no check).
expect() {
  local name=$1 status=$2 pattern=$3
  shift 3
  local out rc
  out=$("$@" 2>&1)
  rc=$?
  if [[ $rc -ne $status ]]; then
    fail "$name: exit $rc, expected $status; output: $out"
  elif [[ -n $pattern ]] && ! grep -qE -- "$pattern" <<<"$out"; then
    fail "$name: no line matching '$pattern' in: $out"
  else
    pass
  fi
}

# isolated_home: $WORK, a new directory removed at exit, becomes $HOME with
# an empty profile of its own, so that the user's profile, personal
# dictionary and data directories are never read or written.
isolated_home() {
  WORK=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$WORK'" EXIT
  export HOME=$WORK VELT_INI=$WORK/VELT.INI
  unset XDG_CONFIG_HOME XDG_DATA_HOME VELT_DICTIONARY_PATH NO_COLOR
}
