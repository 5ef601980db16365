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
# An empty profile of the test's own: the user's is never read or written.
export VELT_INI=$WORK/VELT.INI
unset XDG_CONFIG_HOME
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"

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
# Ranked by default: the intended word first for the slips people make
# (exchanged, doubled or dropped letters), in the word's case shape.
out=$("$VELT" suggest -n 1 teh hte adn fwe recieve wierd definately seperate \
  acommodate Teh TEH 2>&1)
want='teh -> the
hte -> the
adn -> and
fwe -> few
recieve -> receive
wierd -> weird
definately -> definitely
seperate -> separate
acommodate -> accommodate
Teh -> The
TEH -> THE'
[[ $out == "$want" ]] && pass || fail "ranked first suggestions: $out"
# --exact-order keeps the engine's own list, where "the" is not first.
expect "suggest --exact-order" 1 '^teh -> tech, ' "$VELT" suggest --exact-order teh
expect "-a ranks" 0 '^& teh [0-9]+ 0: the, ' bash -c "echo teh | '$VELT' -a"
expect "-a --exact-order" 0 '^& teh [0-9]+ 0: tech, ' \
  bash -c "echo teh | '$VELT' -a --exact-order"
expect "check ranks" 1 ':1:1: teh: misspelled -> the, ' bash -c "echo teh | '$VELT' check"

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
# Created without a language, the file is a plain list until an entry needs
# more; then the engine writes the header of the unspecified language.
expect "dict info counts entries" 0 "^$D: text, language xx \\(0x7878\\), 2 entries$" \
  "$VELT" dict info "$D"
expect "dict remove" 0 '' "$VELT" dict remove "$D" teh
expect "dict remove missing" 1 'not in' "$VELT" dict remove "$D" teh
expect "removed entry gone" 1 'teh: misspelled' bash -c "echo 'teh' | '$VELT' check -d '$D'"
# A plain create leaves an empty file (a headerless word list); a language
# or --header puts the header with the language in it at once, so that the
# file opens with that language.
expect "dict create plain" 0 '' "$VELT" dict create "$WORK/plain.tlx"
[[ -f $WORK/plain.tlx && ! -s $WORK/plain.tlx ]] && pass || fail "dict create wrote more than an empty file"
# header_case NAME BYTES LANGUAGE ARGS...: dict create ARGS writes exactly
# BYTES (printf form), and the file opens with LANGUAGE (a pattern).
header_case() {
  local name=$1 bytes=$2 language=$3
  shift 3
  rm -f "$WORK/h.tlx"
  expect "dict create $name" 0 '' "$VELT" dict create "$@" "$WORK/h.tlx"
  printf "$bytes" >"$WORK/h-expected.tlx"
  cmp -s "$WORK/h.tlx" "$WORK/h-expected.tlx" && pass ||
    fail "dict create $name wrote: $(od -c "$WORK/h.tlx" | head -2)"
  expect "dict info after $name" 0 "^$WORK/h.tlx: text, language $language, 0 entries$" \
    "$VELT" dict info "$WORK/h.tlx"
}
header_case "--language cb" '#LID 25442\r\n' 'cb \(0x6362\)' --language cb
header_case "--header" '#LID 24941\r\n' 'am \(0x616D\)' --header
header_case "--header --language fr" '#LID 26226\r\n' 'fr \(0x6672\)' --header --language fr
expect "dict create with header twice" 2 'exists' \
  "$VELT" dict create --header --language cb "$WORK/h.tlx"
expect "dict info missing file" 2 'no-such.tlx' "$VELT" dict info "$WORK/no-such.tlx"

# --- compress ------------------------------------------------------------------
printf 'zebra\napple\n# comment\napple\nBanana\ncafé\nα-particle\nmango\r\n' >"$WORK/list.txt"
expect "compress reports rejected lines" 0 'list.txt:7: rejected \(not representable' \
  "$VELT" compress -o "$WORK/small.clx" "$WORK/list.txt"
expect "compressed words found" 0 '' bash -c "echo 'zebra apple Banana café mango' | '$VELT' check -d '$WORK/small.clx'"
expect "compressed non-word" 1 'pear: misspelled' bash -c "echo 'pear' | '$VELT' check -d '$WORK/small.clx'"
expect "compress summary" 0 '^'"$WORK"'/small.clx: 5 words, 1 line skipped \(not Windows-1252: 1\), [0-9]+ bytes$' \
  "$VELT" compress -o "$WORK/small.clx" "$WORK/list.txt"
# The encoding is read from the whole list, wherever its first non-ASCII
# byte is, from a file as from standard input.
{ printf 'apple\nmango\n'; printf 'caf\xc3\xa9\n'; } >"$WORK/enc-utf8.txt"
{ printf 'apple\nmango\n'; printf 'caf\xe9\n'; } >"$WORK/enc-1252.txt"
for list in enc-utf8 enc-1252; do
  "$VELT" compress -q -o "$WORK/$list.clx" "$WORK/$list.txt" &&
    "$VELT" compress -q -o "$WORK/$list-stdin.clx" - <"$WORK/$list.txt" &&
    cmp -s "$WORK/$list.clx" "$WORK/$list-stdin.clx" && pass ||
    fail "$list: compressed from a file and from standard input differ"
  expect "$list: café found" 0 '' bash -c "echo 'café apple' | '$VELT' check -d '$WORK/$list.clx'"
done
expect "compress needs output" 2 'need -o' "$VELT" compress "$WORK/list.txt"
expect "compressed language" 0 "^$WORK/small.clx: compressed, language am \\(0x616D\\)$" \
  "$VELT" dict info "$WORK/small.clx"

# --summary (the build's form): each kind of bad line counted, none listed,
# never fatal. 63 bytes is the longest word; the euro sign is Windows-1252
# but no word character.
long63=$(printf 'a%.0s' {1..63})
printf 'ökonom\n%s\n%sb\n€uro\nα\nβeta\nzoo\n' "$long63" "$long63" >"$WORK/bad.txt"
out=$("$VELT" compress --summary --language cb -o "$WORK/bad.clx" "$WORK/bad.txt" 2>&1)
rc=$?
expected_summary="$WORK/bad.clx: 3 words, 4 lines skipped (not Windows-1252: 2, too long: 1, not a word character: 1), $(stat -c %s "$WORK/bad.clx" 2>/dev/null) bytes"
[[ $rc -eq 0 && $out == "$expected_summary" ]] && pass ||
  fail "compress --summary: exit $rc, output: $out"
expect "summary keeps the good words" 0 '' bash -c "echo 'ökonom $long63 zoo' | '$VELT' check --no-builtin -d '$WORK/bad.clx'"
expect "compress language id letters" 0 "compressed, language cb \\(0x6362\\)$" \
  "$VELT" dict info "$WORK/bad.clx"
printf 'α\n€\n' >"$WORK/allbad.txt"
expect "compress nothing left" 2 'no words to compress: 2 lines skipped \(not Windows-1252: 1, not a word character: 1\)' \
  "$VELT" compress --summary -o "$WORK/allbad.clx" "$WORK/allbad.txt"
[[ ! -e $WORK/allbad.clx ]] && pass || fail "a failed compress left $WORK/allbad.clx"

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
