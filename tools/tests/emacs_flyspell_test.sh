#!/usr/bin/env bash
# Emacs's flyspell, with velt as its ispell program, must underline exactly
# the words `velt check` reports. Usage: emacs_flyspell_test.sh VELT DICT SRCDIR
set -u
VELT=$1
export VELT_DICTIONARY=$2
SRC=$3
if ! command -v emacs >/dev/null; then
  echo "emacs not installed; skipping"
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK VELT VELT_PERSONAL=$WORK/personal.tlx
# An empty profile of the test's own: the user's is never read or written.
export VELT_INI=$WORK/VELT.INI
cp "$SRC/examples/letter.txt" "$WORK/letter.txt"
printf 'A café in Zürich serves naïve wrold coffee.\nThe façade is nicee.\n' >"$WORK/accents.txt"
# URLs, paths, curly apostrophes, a word outside Windows-1252, a line that
# starts with a blank and a parenthesis.
cp "$SRC/tools/tests/data/client_sample.txt" "$WORK/sample.txt"
passed=0
failed=0
# The default dictionary (Emacs passes no -d) and "american" (-d american).
for setup in "letter.txt:" "letter.txt:american" "accents.txt:american" \
  "sample.txt:american:large"; do
  text=${setup%%:*}
  dictionary=${setup#*:}
  export VELT_EMACS_DICTIONARY=${dictionary%%:*}
  if [[ $setup == *:large ]]; then export VELT_FLYSPELL_LARGE=1; else unset VELT_FLYSPELL_LARGE; fi
  expected=$(cd "$WORK" && "$VELT" check "$text" | sed -E 's/^[^:]+:([0-9]+):([0-9]+): ([^:]+):.*/\1:\2: \3/')
  actual=$(cd "$WORK" && TEXT=$text timeout 120 emacs --batch -Q -l "$SRC/tools/tests/flyspell_batch.el" 2>/dev/null)
  if [[ -n $expected && $expected == "$actual" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $setup: velt check:"$'\n'"$expected"$'\n'"flyspell:"$'\n'"$actual"
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
