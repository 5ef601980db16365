#!/usr/bin/env bash
# velt -a and -l as ispell clients speak them: one answer line per word,
# words the engine cannot hold, the personal dictionary's adds and saves,
# the options clients pass, dictionary names and the search path, TeX and
# HTML modes. Usage: pipe_protocol_test.sh VELT DICTIONARY_DIR
set -u
VELT=$1
DIR=$2
export VELT_DICTIONARY=$DIR/veltam2.clx
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
isolated_home

# answers INPUT [OPTIONS...]: the pipe's answers after the banner, one line
# each, '|' for the blank line that ends a checked line.
answers() {
  local input=$1
  shift
  printf '%b' "$input" | "$VELT" -a "$@" 2>/dev/null | tail -n +2 |
    cut -d: -f1 | sed 's/^$/|/' | tr '\n' ' ' | sed 's/ $//'
}
same() { [[ $2 == "$3" ]] && pass || fail "$1: got '$3', expected '$2'"; }

# --- one answer line per word --------------------------------------------------------
while IFS='#' read -r name input expected; do
  same "$name" "$expected" "$(answers "$input")"
done <<'TABLE'
leading blank#  the cat\n#* * |
leading parenthesis#(the cat)\n#* * |
blank and parenthesis# (the dgo\n#* & dgo 10 6 |
problem first#dgo the\n#& dgo 10 0 * |
url and path skipped#see https://x.org/wrold and /usr/bni now\n#* * * |
typographic apostrophes#don’t isn’t O’Brien\n#* * * |
outside Windows-1252#in Łódź, wrold\n#* # Łódź 3 & wrold 10 9 |
long word#x aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa y\n#* # aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 2 * |
two lines#the\nthe dgo\n#* | * & dgo 10 4 |
TABLE
out=$(printf 'I say doesn’nt\n' | "$VELT" -a | grep '^&')
[[ $out == "& doesn’nt "*"doesn’t"* ]] && pass || fail "suggestions keep the curly apostrophe: $out"
same "--skip-long" "* * |" "$(answers "x $(printf 'b%.0s' {1..70}) y\n" --skip-long)"

# --- TeX and HTML modes ---------------------------------------------------------------
same "+ switches TeX mode on, - off" "* | * & wrold 10 4 |" \
  "$(answers '+\na % wrold\n-\na % wrold\n')"
same "-t starts in TeX mode" "& wrold 10 6 |" "$(answers '\\emph{wrold} \\ref{abc}\n' -t)"
same "-H: HTML mode" "& wrold 10 15 |" "$(answers '<b class="xyz">wrold</b>\n' -H)"

# --- the personal dictionary ---------------------------------------------------------------
P=$WORK/personal.tlx
printf '*Zyxwv\nZyxwv\n' | "$VELT" -a -p "$P" >"$WORK/out"
same "* accepts at once" "*" "$(sed -n 2p "$WORK/out")"
grep -q Zyxwv "$P" 2>/dev/null && pass || fail "saved at the end of input"
printf '*Qwxyz\n#\n' | "$VELT" -a -p "$P" >/dev/null
grep -q Qwxyz "$P" && pass || fail "# saves"
printf '*Zyxwv\n#\n*Zyxwv\n' | "$VELT" -a -p "$P" >/dev/null
same "no duplicate" "1" "$(grep -c '^Zyxwv' "$P")"
printf '@Vwxyz\nVwxyz\n' | "$VELT" -a -p "$P" >"$WORK/out"
same "@ accepts for the session" "*" "$(sed -n 2p "$WORK/out")"
grep -q Vwxyz "$P" && fail "@ must not save" || pass
cp "$P" "$WORK/before"
printf '*Łódź\n&Łódź\n#\n' | "$VELT" -a -p "$P" >"$WORK/out" 2>"$WORK/err"
cmp -s "$P" "$WORK/before" && pass || fail "a word outside Windows-1252 changed the dictionary"
grep -q "outside Windows-1252" "$WORK/err" && pass || fail "no message for *Łódź: $(cat "$WORK/err")"
same "nothing but the banner on standard output" "1" "$(wc -l <"$WORK/out")"
printf '&Mixed\n' | "$VELT" -a -p "$P" >/dev/null
grep -q '^mixed' "$P" && pass || fail "& adds in lower case"

# --- options ispell clients pass --------------------------------------------------------------
for opts in "-H" "-t" "-n" "-T utf8" "-Tlatin1" "-w 0123" "-W 3" "-L 2" "--encoding=utf-8" \
  "-d american" "-damerican" "-d en_US" "-d en_US.UTF-8" "-B -C -m -S" "--lang=am"; do
  # shellcheck disable=SC2086
  out=$(echo hello | "$VELT" -a $opts 2>&1)
  [[ $out == "@(#) International Ispell"*$'\n*'* ]] && pass || fail "option '$opts': $out"
done
out=$(echo hello | "$VELT" -a --frobnicate 2>"$WORK/err")
rc=$?
[[ $rc -eq 2 && -z $out ]] && pass || fail "unknown option: exit $rc, output '$out'"
grep -q "unknown option '--frobnicate'" "$WORK/err" && pass || fail "unknown option message: $(cat "$WORK/err")"
expect "-D lists the dictionaries" 0 "^am	American English	american,.*	$DIR" "$VELT" -D
# Languages are built when their Debian word list is installed.
if [[ -f $DIR/veltbr2.clx ]]; then
  expect "-d british" 0 '' bash -c "echo colour | '$VELT' -a -d british | grep -qx '\*'"
fi
if [[ -f $DIR/veltge2.clx ]]; then
  expect "-d de_DE" 0 '' bash -c "echo Haus | '$VELT' -a -d de_DE | grep -qx '\*'"
fi
out=$(echo x | "$VELT" -a -d klingon 2>"$WORK/err")
rc=$?
[[ $rc -eq 2 && -z $out ]] && pass || fail "unknown dictionary: exit $rc, output '$out'"
grep -q "no dictionary named 'klingon'.*search path .*$DIR" "$WORK/err" && pass ||
  fail "unknown dictionary names the search path: $(cat "$WORK/err")"
expect "check -d NAME" 1 ':1:1: wrold' bash -c "echo wrold | '$VELT' check -d american"
expect "suggest -d NAME" 1 '^wrold -> ' "$VELT" suggest -d english wrold
expect "check -d unknown NAME" 2 "velt check: no dictionary named 'klingon'" "$VELT" check -d klingon /dev/null
mkdir -p "$WORK/extra"
cp "$DIR/veltam2.clx" "$WORK/extra/"
expect "VELT_DICTIONARY_PATH comes first" 0 "^am	American English	.*	$WORK/extra$" \
  env VELT_DICTIONARY_PATH="$WORK/extra" "$VELT" -D
mkdir -p "$WORK/xdg/velt"
expect "XDG_DATA_HOME is searched" 0 "^search path: $WORK/xdg/velt:" \
  env XDG_DATA_HOME="$WORK/xdg" "$VELT" -D

# --- list mode -----------------------------------------------------------------------------
same "-l skips what is not prose" "wrold Łódź" \
  "$(printf 'see https://x.org/a wrold\nin Łódź now\n' | "$VELT" -l | tr '\n' ' ' | sed 's/ $//')"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
