#!/usr/bin/env bash
# What velt checks in real texts: what is not prose is skipped with the
# columns of the rest kept, typographic apostrophes, words the engine cannot
# hold, input that is not UTF-8, the text modes, and real documents against
# Aspell. Usage: text_check_test.sh VELT DICTIONARY SRCDIR
set -u
VELT=$1
export VELT_DICTIONARY=$2
SRC=$3
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
isolated_home

# check_line NAME LINE EXPECTED [OPTIONS...]: the problems of one line, as
# "column:word" separated by blanks (empty: none).
check_line() {
  local name=$1 line=$2 expected=$3
  shift 3
  local got
  got=$(printf '%s\n' "$line" | "$VELT" check -n 0 "$@" 2>&1 |
    sed -E 's/^<stdin>:1:([0-9]+): ([^:]*): .*/\1:\2/' | tr '\n' ' ' | sed 's/ $//')
  if [[ $got == "$expected" ]]; then pass; else fail "$name: got '$got', expected '$expected'"; fi
}

# --- what is not prose ---------------------------------------------------------
while IFS='|' read -r name line expected; do
  check_line "$name" "$line" "$expected"
done <<'EOF'
url|see https://www.gnu.org/licenses/whyy-not-lgpl.html wrold|53:wrold
www|at www.exampel.org teh end|20:teh
email|mail velt-dvelopers@exampel.org now|
path|in /usr/local/bni and ./confgure and C:\Progam\Vlet|
home path|edit ~/.vletrc today|
relative path|read tools/tets/velt_cli_test.sh|
version|velt-1.2.3.tar.gz and version 5.12.0-rc1 fine|
hash|commit 3f2a9c1d0e and d41d8cd98f00b204e9800998ecf8427e|
ordinals and times|the 1st, 2nd, 3rd and 22nd at 10:30am or 9pm in the 1990s|
numbers|in 2007 the 32-bit C++20 build ran 3.5 times, Windows-1252|
options|pass --set or -d to it|
after a skipped part|https://x.org/a thier|17:thier
EOF
check_line "--no-filter hands everything to the engine" "see https://x.org now" "5:https 13:x.org" --no-filter

# --- typographic apostrophes -------------------------------------------------------
check_line "curly apostrophes are apostrophes" "don’t isn’t O’Brien can’t" ""
check_line "modifier apostrophe" "donʼt worry" ""
expect "word shown as typed, suggestions with its apostrophe" 1 \
  "^<stdin>:1:7: doesn’nt: misspelled -> .*doesn’t" \
  bash -c "printf 'I say doesn’nt\n' | '$VELT' check"
expect "suggest takes the curly apostrophe" 0 '^don’t: correct' "$VELT" suggest "don’t"

# --- characters outside Windows-1252, long words, bad bytes -------------------------
expect "word outside Windows-1252 is not checkable" 1 \
  '^<stdin>:1:11: Łódź: not checkable' bash -c "printf 'I live in Łódź now\n' | '$VELT' check"
check_line "not split into checked pieces" "in Łódź" "4:Łódź"
expect "JSON: not checkable, no suggestions" 1 \
  '"word": "Łódź", "kind": "not checkable \(character outside Windows-1252\)", "result": 0, "suggestions": \[\]' \
  bash -c "printf 'in Łódź\n' | '$VELT' check --format json"
check_line "a lone symbol is no word" "I ❤ it" ""
long=$(printf 'a%.0s' {1..70})
check_line "a long word is reported once" "x $long y" "3:$long"
check_line "--skip-long" "x $long y" "" --skip-long
check_line "a long run with digits is a code" "k 0123456789abcdefghij0123456789abcdefghij0123456789abcdefghij01234 z" ""
expect "bad UTF-8 is reported with its line" 2 '<stdin>:2: not valid UTF-8' \
  bash -c "printf 'fine\ncaf\xe9 x\n' | '$VELT' check"
out=$(printf 'fine\ncaf\xe9 wrold\n' | "$VELT" check 2>/dev/null)
[[ $out == "<stdin>:2:6: wrold: misspelled"* ]] && pass ||
  fail "the rest of a line with bad bytes is still checked: $out"
[[ $out != *caf* ]] && pass || fail "a word with a bad byte is not checked in pieces: $out"
expect "--encoding cp1252 reads such bytes" 0 '' \
  bash -c "printf 'caf\xe9\n' | '$VELT' check --encoding cp1252"

# --- text modes -----------------------------------------------------------------
check_line "markdown code span" 'run `velt chek` now' "" --mode markdown
check_line "markdown link target" 'a [good lnik](http://x.y/bda) b' "9:lnik" --mode markdown
check_line "markdown html" 'x <span class="wrod">txet</span> &nbsp;' "22:txet" --mode markdown
check_line "html attributes and entities" '<img alt="x" srcc="y.png"> Hi&amp;bye' "" --mode html
check_line "tex commands and arguments" '\section{Intro} see \ref{sec:intorduction} and \cite{knuth84}' "" --mode tex
check_line "tex text argument is checked" '\emph{wrold}' "7:wrold" --mode tex
check_line "code: only comments and strings" 'int wrold = f("helo"); // a comnet' "16:helo 29:comnet" --mode code
check_line "code: identifiers split" '// call getUserNmae or MAX_SIZZE' "16:Nmae 28:SIZZE" --mode code
printf '# Title\n\n```sh\nvelt chek --frobnicate\n```\n\n    indnted code\n\nA sentnce.\n' >"$WORK/doc.md"
expect "mode from the extension" 1 "^$WORK/doc.md:9:3: sentnce" "$VELT" check "$WORK/doc.md"
out=$("$VELT" check "$WORK/doc.md")
[[ $(wc -l <<<"$out") -eq 1 ]] && pass || fail "fenced and indented code skipped: $out"
expect "--mode overrides the extension" 1 ':4:6: chek' "$VELT" check --mode text "$WORK/doc.md"
expect "unknown mode" 2 "unknown mode 'rtf'" "$VELT" check --mode rtf "$WORK/doc.md"
printf 'x = 1  # a coment\n' >"$WORK/s.py"
expect "hash comments of a Python file" 1 ':1:12: coment' "$VELT" check "$WORK/s.py"

# --- one personal dictionary for every command -----------------------------------
"$VELT" dict create "$HOME/.velt.tlx" && "$VELT" dict add "$HOME/.velt.tlx" Zyxwv ||
  fail "make ~/.velt.tlx"
expect "dict add of a word present" 0 'already in' "$VELT" dict add "$HOME/.velt.tlx" Zyxwv
same_count=$(grep -c '^Zyxwv' "$HOME/.velt.tlx")
[[ $same_count -eq 1 ]] && pass || fail "dict add made a duplicate: $(cat "$HOME/.velt.tlx")"
expect "dict add with another action replaces" 0 '' "$VELT" dict add "$HOME/.velt.tlx" Zyxwv a Zyx
[[ $(grep -c '^Zyxwv' "$HOME/.velt.tlx") -eq 1 ]] && pass || fail "replaced entry doubled"
"$VELT" dict add "$HOME/.velt.tlx" Zyxwv
"$VELT" dict add "$HOME/.velt.tlx" "qwvn’t"
grep -q "^qwvn't" "$HOME/.velt.tlx" && pass || fail "dict add keeps the curly apostrophe as the engine's"
check_line "check reads ~/.velt.tlx" "Zyxwv wrold" "7:wrold"
check_line "check -d reads ~/.velt.tlx" "Zyxwv wrold" "7:wrold" -d "$VELT_DICTIONARY"
expect "suggest reads ~/.velt.tlx" 0 '^Zyxwv: correct' "$VELT" suggest Zyxwv
expect "-l reads ~/.velt.tlx" 0 '^wrold$' bash -c "echo 'Zyxwv wrold' | '$VELT' -l"
expect "-a reads ~/.velt.tlx" 0 '^\*$' bash -c "echo Zyxwv | '$VELT' -a"
expect "suggest: outside Windows-1252" 1 '^Łódź: not checkable' "$VELT" suggest Łódź
expect "suggest: a URL is no word" 0 '^https://x.org: not checked' "$VELT" suggest https://x.org
cp "$HOME/.velt.tlx" "$WORK/before.tlx"
expect "dict add refuses a word outside Windows-1252" 2 'outside Windows-1252' \
  "$VELT" dict add "$HOME/.velt.tlx" Łódź
expect "dict add refuses a word over 63 bytes" 2 '' "$VELT" dict add "$HOME/.velt.tlx" "$long"
cmp -s "$HOME/.velt.tlx" "$WORK/before.tlx" && pass || fail "a refused word changed the dictionary"
rm -f "$HOME/.velt.tlx"
L=$WORK/lang.tlx
"$VELT" dict create --language br "$L"
expect "dict create --language keeps the language" 0 'language br' "$VELT" dict info "$L"

# --- help, colour, quiet -------------------------------------------------------------
for command in "check" "suggest" "-a"; do
  # shellcheck disable=SC2086
  help=$("$VELT" $command --help)
  dups=$(grep -oE '^ {2,6}(-[A-Za-z], )?--?[A-Za-z][-A-Za-z]*' <<<"$help" | sed -E 's/^ +//; s/, /\n/' |
    sort | uniq -d)
  [[ -z $dups ]] && pass || fail "velt $command --help lists twice: $dups"
  grep -qE '^  IgnoreNonAlphaWords +0  1$' <<<"$help" && pass ||
    fail "velt $command --help lacks the --set names with defaults"
done
# The manual page has the sections users look for and names every option
# of the help texts.
man_text=$(sed -E 's/\\-/-/g; s/\\f[BIRP]//g' "$SRC/doc/velt.1")
for section in NAME SYNOPSIS COMMANDS OPTIONS FILES ENVIRONMENT "EXIT STATUS" "SEE ALSO"; do
  grep -q "^.SH $section\$" <<<"$man_text" && pass || fail "velt.1 lacks the $section section"
done
for name in VELT_DEBUG_LOG VELT_DICTIONARY VELT_DICTIONARY_PATH VELT_INI NO_COLOR .velt.tlx \
  "not checkable" "too long" '"suggestions"' suggestions; do
  grep -qF -- "${name//\"/}" <<<"$man_text" && pass || fail "velt.1 does not mention $name"
done
for command in "check" "-a"; do
  # shellcheck disable=SC2086
  for option in $("$VELT" $command --help | grep -oE '^ {2,6}(-[A-Za-z], )?--[a-z][-a-z]*' | grep -oE -- '--[a-z][-a-z]*'); do
    grep -qF -- "$option" <<<"$man_text" && pass || fail "velt.1 does not document $option of velt $command"
  done
done
printf 'wrold\n' >"$WORK/w.txt"
expect "--color=always" 1 $'\e\\[1;31mwrold\e\\[0m: misspelled' "$VELT" check --color=always "$WORK/w.txt"
out=$("$VELT" check "$WORK/w.txt")
[[ $out != *$'\e'* ]] && pass || fail "no colour into a pipe: $out"
if command -v script >/dev/null; then
  out=$(script -qec "'$VELT' check '$WORK/w.txt'" /dev/null)
  [[ $out == *$'\e[1;31m'* ]] && pass || fail "colour on a terminal: $out"
  out=$(NO_COLOR=1 script -qec "'$VELT' check '$WORK/w.txt'" /dev/null)
  [[ $out != *$'\e['* ]] && pass || fail "NO_COLOR respected: $out"
fi
out=$("$VELT" check -q "$WORK/w.txt" 2>&1)
rc=$?
[[ $rc -eq 1 && -z $out ]] && pass || fail "-q: exit $rc, output '$out'"
expect "--quiet on a clean text" 0 '' bash -c "echo fine | '$VELT' check --quiet"

# --- real texts against Aspell ----------------------------------------------------
# words NAME FILE: the words velt reports, one a line.
velt_words() { "$VELT" check -n 0 "$@" 2>/dev/null | sed -E 's/^.*:[0-9]+:[0-9]+: ([^:]*): .*/\1/'; }
# compare NAME FILE TYPO...: every inserted typo is found, and velt flags
# no more correct words than Aspell's Markdown mode does.
compare() {
  local name=$1 file=$2
  shift 2
  local found=$WORK/found
  velt_words "$file" >"$found"
  local typo
  for typo in "$@"; do
    grep -qx -- "$typo" "$found" && pass || fail "$name: typo '$typo' not found"
  done
  local pattern
  pattern=$(printf '%s\n' "$@")
  local ours
  ours=$(grep -cvxF -- "$pattern" "$found")
  if command -v aspell >/dev/null && aspell dump dicts 2>/dev/null | grep -qx en; then
    local theirs
    theirs=$(aspell --mode=markdown --lang=en list <"$file" | grep -cvxF -- "$pattern")
    ((ours <= theirs)) && pass ||
      fail "$name: velt flags $ours correct words, aspell --mode=markdown $theirs"
  fi
  echo "$name: velt flags $ours correct words"
}
compare "README" "$SRC/tools/tests/data/readme_sample.md" libary frist diagnostc manaul speek thier
if [[ -r /usr/share/common-licenses/GPL-3 ]]; then
  # Its indented paragraphs are code to Markdown: both read it so.
  sed -e '5s/Everyone/Everyoen/' -e '30s/surrender/surrendr/' \
    -e '100s/interaction/interacton/' /usr/share/common-licenses/GPL-3 >"$WORK/GPL-3.md"
  compare "GPL-3" "$WORK/GPL-3.md" Everyoen surrendr interacton
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
