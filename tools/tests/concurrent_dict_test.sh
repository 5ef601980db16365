#!/usr/bin/env bash
# Eight processes adding 200 different words each to one user dictionary
# with `velt dict add`, twice over: every word must be kept (before
# the dictionary's file lock, 243 to 819 of the 1,600 were) and every add
# must succeed. Usage: concurrent_dict_test.sh VELT [WRITERS] [WORDS] [ROUNDS]
set -u
VELT=$1
WRITERS=${2:-8}
WORDS=${3:-200}
ROUNDS=${4:-2}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK
export VELT_INI=$WORK/VELT.INI
unset XDG_CONFIG_HOME
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"

for round in $(seq 1 "$ROUNDS"); do
  D=$WORK/shared$round.tlx
  "$VELT" dict create "$D"
  for w in $(seq 1 "$WRITERS"); do
    (
      bad=0
      for i in $(seq 1 "$WORDS"); do
        "$VELT" dict add "$D" "p${w}word$i" || bad=$((bad + 1))
      done
      echo "$bad" >"$WORK/bad.$round.$w"
    ) &
  done
  wait
  kept=$("$VELT" dict list "$D" | wc -l)
  failed_adds=$(cat "$WORK"/bad."$round".* | awk '{s += $1} END {print s}')
  echo "round $round: $kept of $((WRITERS * WORDS)) kept, $failed_adds adds failed"
  [[ $kept -eq $((WRITERS * WORDS)) ]] && pass || fail "round $round kept $kept"
  [[ $failed_adds -eq 0 ]] && pass || fail "round $round: $failed_adds adds failed"
  leftovers=$(find "$WORK" -name "shared$round.tlx~*" | wc -l)
  [[ $leftovers -eq 0 ]] && pass || fail "round $round left $leftovers temporary files"
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
