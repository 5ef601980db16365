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
