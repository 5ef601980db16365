#!/usr/bin/env bash
# Compares VELT_Suggest's lists, words and scores, of two builds at every
# depth from 1 to 100: the benchmark's 429 misspellings, every 20th
# single-word misspelling of codespell's dictionary (Debian's codespell),
# and capitalised and all-capitals forms of the 429, under several option
# sets, list sizes and a memory budget. Both builds need suggest_dump
# (-DVELT_BUILD_BENCH=ON) and veltam2.clx.
#
#   bash bench/suggest_compare.sh OLD_BUILD NEW_BUILD [OUT_DIR]
#
# Prints one line a comparison; exits 1 when any list differs.
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
out=$(realpath -m "${3:-$new/suggest-compare}")
codespell=${VELT_CODESPELL_DICTIONARY:-/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt}
[[ -r $codespell ]] || { echo "suggest_compare: codespell's dictionary is missing (apt-get install codespell)" >&2; exit 1; }
mkdir -p "$out"

# The word lists.
grep -v '^#' "$src/bench/peers/misspellings.txt" | cut -f1 >"$out/bench.txt"
sed 's/->.*//' "$codespell" | grep -E "^[a-z']+$" | awk 'NR % 20 == 0' \
  >"$out/codespell.txt"
while read -r w; do
  echo "${w^}"
  echo "${w^^}"
done <"$out/bench.txt" >"$out/shapes.txt"
cat "$out/bench.txt" "$out/codespell.txt" "$out/shapes.txt" >"$out/all.txt"
cat "$out/bench.txt" "$out/shapes.txt" >"$out/bench-shapes.txt"

# name, words, options (hex), budget, list size: typographical only (the
# defaults), all three kinds with and without a budget, phonetic only.
runs=(
  "typo all.txt B8680 0 10"
  "typo-phonetic-split bench-shapes.txt BE680 0 10"
  "phonetic bench.txt B4680 0 10"
  "typo-phonetic-budget bench.txt BC680 100000 10"
  "typo-list-1 bench.txt B8680 0 1"
  "typo-list-50 bench.txt B8680 0 50"
  "typo-phonetic-split-budget bench.txt BE680 100000 10"
)
for build in "$old" "$new"; do
  side=$out/$(basename "$build")-$([[ $build == "$old" ]] && echo old || echo new)
  mkdir -p "$side"
  for run in "${runs[@]}"; do
    read -r name words options budget size <<<"$run"
    "$build/bench/suggest_dump" "$build/tools/veltam2.clx" "$out/$words" \
      "$options" "$budget" "$size" >"$side/$name.txt" &
  done
  wait
done
status=0
for run in "${runs[@]}"; do
  read -r name words _ <<<"$run"
  a=$out/$(basename "$old")-old/$name.txt
  b=$out/$(basename "$new")-new/$name.txt
  if cmp -s "$a" "$b"; then
    echo "$name: identical, $(wc -l <"$b") calls ($(wc -l <"$out/$words") words x 100 depths)"
  else
    echo "$name: DIFFERS (diff $a $b)"
    status=1
  fi
done
exit $status
