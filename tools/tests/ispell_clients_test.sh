#!/usr/bin/env bash
# velt as the speller of Perl's ispell clients, run as their users run them:
# Lingua::Ispell over velt -a, and Test::Spelling with velt -l. Each must see
# the words velt check reports, with no protocol error. Skips (77) when
# neither module is installed. Usage: ispell_clients_test.sh VELT DICT SRCDIR
set -u
VELT=$1
export VELT_DICTIONARY=$2
SRC=$3
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
isolated_home
export VELT
DATA=$SRC/tools/tests/data
ran=0

# velt check's problems as LINE:COLUMN: WORD.
checked() { "$VELT" check -n 0 "$@" | sed -E 's/^[^:]+:([0-9]+):([0-9]+): ([^:]+):.*/\1:\2: \3/'; }

if perl -MLingua::Ispell -e1 2>/dev/null; then
  ran=1
  expected=$(checked "$DATA/client_sample.txt")
  actual=$(perl "$SRC/tools/tests/lingua_ispell_client.pl" "$DATA/client_sample.txt" 2>&1)
  [[ -n $expected && $actual == "$expected" ]] && pass ||
    fail "Lingua::Ispell saw"$'\n'"$actual"$'\n'"velt check:"$'\n'"$expected"
  # add_word and save_dictionary reach the personal dictionary.
  PERSONAL=$WORK/personal.tlx ADD=Zyxwvu perl "$SRC/tools/tests/lingua_ispell_client.pl" \
    /dev/null >/dev/null 2>&1
  grep -q '^Zyxwvu' "$WORK/personal.tlx" 2>/dev/null && pass ||
    fail "Lingua::Ispell add_word + save_dictionary did not save"
fi

if perl -MTest::Spelling -MPod::Spell -e1 2>/dev/null; then
  ran=1
  cat >"$WORK/spelling.t" <<'PERL'
use strict; use warnings;
use Test::More;
use Test::Spelling;
set_spell_cmd("$ENV{VELT} -l");
pod_file_spelling_ok($ARGV[0]);
done_testing;
PERL
  out=$(perl "$WORK/spelling.t" "$DATA/client_sample.pod" 2>&1)
  actual=$(sed -n 's/^#     //p' <<<"$out" | sort -u)
  expected=$(podspell "$DATA/client_sample.pod" 2>/dev/null | "$VELT" check -n 0 |
    sed -E 's/^[^:]+:[0-9]+:[0-9]+: ([^:]+):.*/\1/' | sort -u)
  [[ -n $expected && $actual == "$expected" ]] && pass ||
    fail "Test::Spelling reported"$'\n'"$actual"$'\n'"velt check:"$'\n'"$expected"$'\n'"$out"
  [[ $out != *"spellchecker had errors"* && $out != *"Unable to"* ]] && pass ||
    fail "Test::Spelling could not use velt -l: $out"
  # A correct document passes.
  printf '=head1 NAME\n\nA clean document, see L<https://example.org>.\n\n=cut\n' >"$WORK/clean.pod"
  expect "Test::Spelling passes a clean document" 0 '^ok 1' perl "$WORK/spelling.t" "$WORK/clean.pod"
fi

if ((ran == 0)); then
  echo "neither Lingua::Ispell nor Test::Spelling installed; skipping"
  exit 77
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
