#!/usr/bin/env bash
# Checks one language's built dictionaries as the language table lists them:
# veltXX2.clx opens with the language's id and accepts words of the language
# (accented ones given in UTF-8), a near miss is rejected with the right word
# among its suggestions, and veltXX.tlx is an empty text lexicon whose header
# carries the id. Usage: dictionary_test.sh VELT CODE ID BUILT DIR
# (BUILT is 0 when cmake found no word list: the test skips.)
set -u
VELT=$1
CODE=$2
ID=$3
BUILT=$4
DIR=$5
CLX=$DIR/velt${CODE}2.clx
TLX=$DIR/velt${CODE}.tlx

if [[ $BUILT != 1 ]]; then
  echo "SKIP: no word list for velt${CODE}2.clx when cmake ran"
  exit 77
fi

# CODE: words of the language | a near miss | the word it should suggest.
# The words mix case and reach past ASCII; a capitalized or all-capital form
# of a lower-case word must pass too.
declare -A WORDS=(
  [am]="color organize theater Color"
  [br]="colour organise theatre Colour"
  [sc]="català això només llengua Això"
  [da]="køkken på blåbær æble Køkken"
  [du]="huis één café België ruïne Één"
  [fi]="kissa talo hyvä Hyvä"
  [fr]="été français garçon être Été ÉTÉ"
  [ge]="Straße schön Häuser für Mädchen SCHÖN"
  [it]="perché città più caffè Città"
  [nb]="både kjærlighet øye ikke Øye"
  [no]="kjærleik ikkje både øy Øy"
  [pb]="ação você coração Coração"
  [po]="coração você português facto Português"
  [sp]="niño español corazón Niño"
  [sw]="kärlek öga här sjö Öga"
)
declare -A TYPO=(
  [am]="colour|color" [br]="colourr|colour" [sc]="catalá|català"
  [da]="køken|køkken" [du]="huiss|huis" [fi]="kisssa|kissa"
  [fr]="françaiss|français" [ge]="Strasse|Straße" [it]="perchè|perché"
  [nb]="kjærlihet|kjærlighet" [no]="ikkej|ikkje" [pb]="açao|ação"
  [po]="portugês|português" [sp]="espanol|español" [sw]="kärlekk|kärlek"
)
if [[ -z ${WORDS[$CODE]+x} ]]; then
  echo "FAIL: no test words for $CODE"
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK
unset VELT_DICTIONARY
passed=0
failed=0
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }

# The id as the engine shows it ("0x6672") and as a .tlx header holds it
# (signed decimal; two ASCII letters keep it positive).
id_number=$((($(printf '%d' "'${ID:0:1}") << 8) | $(printf '%d' "'${ID:1:1}")))
id_hex=$(printf '0x%04X' "$id_number")

for file in "$CLX" "$TLX"; do
  [[ -f $file ]] && pass || fail "$file was not built"
done

out=$("$VELT" dict info "$CLX" 2>&1)
[[ $out == "$CLX: compressed, language $ID ($id_hex)" ]] && pass ||
  fail "dict info on the .clx: $out"
out=$("$VELT" dict info "$TLX" 2>&1)
[[ $out == "$TLX: text, language $ID ($id_hex), 0 entries" ]] && pass ||
  fail "dict info on the .tlx: $out"
printf '#LID %d\r\n' "$id_number" >"$WORK/header.tlx"
cmp -s "$WORK/header.tlx" "$TLX" && pass ||
  fail "$TLX is not the bare header: $(od -c "$TLX" | head -3)"
cp "$TLX" "$WORK/before.tlx"

# The words pass with the language's list opened as the table names it.
out=$(printf '%s\n' ${WORDS[$CODE]} |
  "$VELT" check --no-builtin -d "$TLX" -d "$CLX" 2>&1)
rc=$?
[[ $rc -eq 0 && -z $out ]] && pass ||
  fail "words of $CODE: exit $rc, output: $out"

typo=${TYPO[$CODE]%|*}
right=${TYPO[$CODE]#*|}
out=$(printf '%s\n' "$typo" |
  "$VELT" check --no-builtin -n 10 -d "$TLX" -d "$CLX" 2>&1)
rc=$?
if [[ $rc -ne 1 ]]; then
  fail "near miss $typo: exit $rc, output: $out"
elif ! grep -qE -- "^<stdin>:1:1: $typo: misspelled -> (.*, )?$right(,|$)" \
  <<<"$out"; then
  fail "near miss $typo: $right not suggested: $out"
else
  pass
fi

# Checking never writes the shared text lexicon.
cmp -s "$WORK/before.tlx" "$TLX" && pass || fail "$TLX changed by a check"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
