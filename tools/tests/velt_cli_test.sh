#!/usr/bin/env bash
# Drives the velt binary as a user (and an ispell client) would and checks
# its output and exit status. Usage: velt_cli_test.sh VELT DICTIONARY SRCDIR
set -u
VELT=$1
export VELT_DICTIONARY=$2
SRC=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK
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

# --- check -----------------------------------------------------------------
expect "letter problems" 1 '^'"$SRC"'/examples/letter.txt:3:57: recieve: misspelled -> receive' \
  "$VELT" check "$SRC/examples/letter.txt"
expect "clean stdin" 0 '' bash -c "echo 'The quick brown fox jumps over the lazy dog.' | '$VELT' check"
out=$(echo 'The quick brown fox.' | "$VELT" check)
[[ -z $out ]] && pass || fail "clean text printed: $out"
expect "columns count characters" 1 '^<stdin>:2:6: wrold: misspelled -> world' \
  bash -c "printf 'fine\ncafé wrold\n' | '$VELT' check"
expect "cp1252 input" 1 '^<stdin>:1:6: wrold' \
  bash -c "printf 'caf\xe9 wrold\n' | '$VELT' check --encoding cp1252"
expect "missing file" 2 'no-such-file' "$VELT" check "$WORK/no-such-file.txt"
expect "json" 1 '"word": "recieve", "kind": "misspelled"' \
  "$VELT" check --format json "$SRC/examples/letter.txt"
expect "capped words ignored" 0 '' bash -c "echo 'Wrold peace' | '$VELT' check --set IgnoreCappedWords=1"
expect "capped words reported" 1 'Wrold' bash -c "echo 'Wrold peace' | '$VELT' check"
expect "doubled words" 1 ':1:9: the: doubled word' \
  bash -c "echo 'see the the cat' | '$VELT' check --set ReportDoubledWords=1"
expect "bad option name" 2 'bad --set' "$VELT" check --set NoSuchOption=1
expect "unknown option" 2 'unknown option' "$VELT" check --frobnicate
printf 'this is not a dictionary' >"$WORK/junk.clx"
printf '\x57\x00\x05\x01garbage' >"$WORK/damaged.clx"
expect "damaged dictionary" 2 'damaged.clx' "$VELT" check -d "$WORK/damaged.clx" "$SRC/examples/letter.txt"

# --- suggest -----------------------------------------------------------------
expect "suggest" 1 '^acommodate -> accommodate' "$VELT" suggest acommodate
expect "suggest correct" 0 '^world: correct' "$VELT" suggest world
expect "suggest utf-8" 1 '^naïvete -> ' "$VELT" suggest naïvete

# --- dict ----------------------------------------------------------------------
D=$WORK/user.tlx
expect "dict create" 0 '' "$VELT" dict create "$D"
expect "dict create twice" 2 'exists' "$VELT" dict create "$D"
expect "dict add auto change" 0 '' "$VELT" dict add "$D" teh a the
expect "dict add word" 0 '' "$VELT" dict add "$D" Velt
expect "dict add bad action" 2 'unknown action' "$VELT" dict add "$D" foo x
expect "dict list" 0 '^teh	a	the$' "$VELT" dict list "$D"
expect "user dictionary auto change" 1 ':1:5: teh: auto change -> the' \
  bash -c "echo 'see teh Velt' | '$VELT' check -d '$D'"
expect "dict remove" 0 '' "$VELT" dict remove "$D" teh
expect "dict remove missing" 1 'not in' "$VELT" dict remove "$D" teh
expect "removed entry gone" 1 'teh: misspelled' bash -c "echo 'teh' | '$VELT' check -d '$D'"

# --- compress ------------------------------------------------------------------
printf 'zebra\napple\n# comment\napple\nBanana\ncafé\nα-particle\nmango\r\n' >"$WORK/list.txt"
expect "compress reports rejected lines" 0 'list.txt:7: rejected \(not representable' \
  "$VELT" compress -o "$WORK/small.clx" "$WORK/list.txt"
expect "compressed words found" 0 '' bash -c "echo 'zebra apple Banana café mango' | '$VELT' check -d '$WORK/small.clx'"
expect "compressed non-word" 1 'pear: misspelled' bash -c "echo 'pear' | '$VELT' check -d '$WORK/small.clx'"
expect "compress needs output" 2 'need -o' "$VELT" compress "$WORK/list.txt"

# --- pipe mode -----------------------------------------------------------------
expect "version line" 0 'but really VELT 5.12' "$VELT" -vv
pipe_out=$(printf 'hello wrold\n^helo there\n!\ngood\n%%\n*qwzx\nqwzx fine\n@zzyzx\nzzyzx\ncafé wrold\n' |
  "$VELT" -a -p "$WORK/personal.tlx")
expected_pipe=$(cat <<'PIPE'
@(#) International Ispell Version 3.2.06 (but really VELT 5.12)
*
& wrold N 6: world

& helo N 1: hello
*


*
*

*

*
& wrold N 5: world
PIPE
)
# Suggestion lists vary in length; compare with the counts and tails masked.
masked=$(sed -E 's/^& ([^ ]+) [0-9]+ ([0-9]+): ([^,]+).*/\& \1 N \2: \3/' <<<"$pipe_out")
if [[ $masked == "$expected_pipe" ]]; then pass; else
  fail "pipe mode transcript:"$'\n'"$masked"$'\n'"--- expected:"$'\n'"$expected_pipe"
fi
[[ -f $WORK/personal.tlx ]] && grep -q qwzx "$WORK/personal.tlx" && pass || fail "personal dictionary not saved"
expect "list mode" 0 '^wrold$' bash -c "printf 'hello wrold\n' | '$VELT' -l"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
