#!/usr/bin/env bash
# Hostile input to the velt tool, as a fault campaign fed it: FIFOs and
# devices, a run of letters without end, garbage to compress, words that no
# dictionary can hold, a damaged main dictionary. Each must end with a clear
# message and exit status, never a hang, a flood or a changed file.
# Usage: hostile_input_test.sh VELT DICTIONARY
set -u
VELT=$1
export VELT_DICTIONARY=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK
export VELT_INI=$WORK/VELT.INI
unset XDG_CONFIG_HOME
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"

# --- check: only regular files and standard input --------------------------
mkfifo "$WORK/fifo"
# Before, the FIFO waited for a writer forever and /dev/zero grew to 3.9 GB.
expect "FIFO refused" 2 'fifo: not a regular file' timeout 10 "$VELT" check "$WORK/fifo"
expect "device refused" 2 '/dev/zero: not a regular file' timeout 10 "$VELT" check /dev/zero
expect "directory refused" 2 'is a directory' "$VELT" check "$WORK"
# Standard input is still read, from a pipe too.
expect "stdin pipe" 1 '^<stdin>:2:5: wrold' bash -c "printf 'ok\nthe wrold\n' | '$VELT' check -"

# A run of 10,000 letters: one problem at its start, not 159 pieces.
head -c 10000 /dev/zero | tr '\0' 'a' >"$WORK/run.txt"
printf ' wrold\n' >>"$WORK/run.txt"
out=$("$VELT" check "$WORK/run.txt")
lines=$(grep -c . <<<"$out")
[[ $lines -eq 2 ]] && pass || fail "letter run reported in $lines lines: ${out:0:300}"
grep -q ':1:10002: wrold' <<<"$out" && pass || fail "word after the run: $out"

# Line numbers stay right across the pieces a large file is read in.
for i in $(seq 1 150000); do echo "fine words here"; done >"$WORK/big.txt"
echo "last wrold" >>"$WORK/big.txt"
expect "line after 2 MB" 1 'big.txt:150001:6: wrold' "$VELT" check "$WORK/big.txt"

# The first piece is exactly 65,536 lines of 16 bytes: a word doubled across
# the cut is still found, and the piece's last word is not reported twice.
head -n 65535 "$WORK/big.txt" >"$WORK/cut.txt"
{ cat "$WORK/cut.txt"; printf 'fine words, the\nthe end\n'; } >"$WORK/doubled.txt"
out=$("$VELT" check --set ReportDoubledWords=1 "$WORK/doubled.txt")
[[ $out == "$WORK/doubled.txt:65537:1: the: doubled word" ]] && pass ||
  fail "doubled word across the cut: '$out'"
{ cat "$WORK/cut.txt"; printf 'fine word wrold\nmore words\n'; } >"$WORK/last.txt"
out=$("$VELT" check --set ReportDoubledWords=1 "$WORK/last.txt" | cut -d: -f2-4)
[[ $out == "65536:11: wrold" ]] && pass || fail "last word of a piece: '$out'"

# --- compress: rejected lines escaped, listed briefly, mostly-garbage stops -
printf 'good\nword\nbad\033[2Jline\x01\n' >"$WORK/escapes.txt"
err=$("$VELT" compress -o "$WORK/e.clx" "$WORK/escapes.txt" 2>&1 >/dev/null)
grep -q $'\033' <<<"$err" && fail "ESC reached the terminal: $err" || pass
grep -qF 'bad\x1B[2Jline\x01' <<<"$err" && pass || fail "escaped line: $err"
for i in $(seq 1 3000); do printf 'x\001%d\n' "$i"; done >"$WORK/garbage.txt"
echo "word" >>"$WORK/garbage.txt"
err=$("$VELT" compress -o "$WORK/g.clx" "$WORK/garbage.txt" 2>&1)
rc=$?
[[ $rc -eq 2 ]] && pass || fail "mostly rejected input: exit $rc"
[[ ! -e $WORK/g.clx ]] && pass || fail "mostly rejected input was compressed"
listed=$(grep -c ': rejected (' <<<"$err")
[[ $listed -le 20 ]] && pass || fail "$listed rejected lines listed"
grep -q '2980 more rejected lines' <<<"$err" && pass || fail "count: $err"
expect "keep going" 0 '' "$VELT" compress -q --keep-going -o "$WORK/g.clx" "$WORK/garbage.txt"

# --- dict add: words no dictionary can hold are refused, the file kept -----
D=$WORK/user.tlx
"$VELT" dict create "$D"
"$VELT" dict add "$D" keep
before=$(cat "$D")
long=$(head -c 64 /dev/zero | tr '\0' 'x')
for w in "" "   " " lead" "trail " "$long" $'\xff\xfe' $'tab\there'; do
  expect "dict add refuses '$w'" 2 'unchanged' "$VELT" dict add "$D" "$w"
done
[[ $(cat "$D") == "$before" ]] && pass || fail "refused words changed the file"
expect "63 bytes is fine" 0 '' "$VELT" dict add "$D" "${long:0:63}"
expect "possessive explained" 0 "added as John" "$VELT" dict add "$D" "John's"

# --- a damaged main dictionary is refused, not taken as an empty one -------
: >"$WORK/empty.clx"
printf 'W\0' >"$WORK/short.clx"
printf 'hello\r\n' >"$WORK/words.clx"
for f in empty short words; do
  expect "damaged $f.clx" 2 "$f.clx" bash -c "echo hello | '$VELT' check -d '$WORK/$f.clx'"
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
