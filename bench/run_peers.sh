#!/usr/bin/env bash
# Builds peer_bench and runs VELT, Hunspell, Aspell and Nuspell on the same
# corpus and misspellings, each engine once on its standard dictionary and
# once on the wamerican word list, one process per run; prints one table.
#
#   bash bench/run_peers.sh [BUILD_DIR]
#
# Environment: VELT_PEERS_CORPUS_BYTES (corpus size, default 4 MiB),
# VELT_PEERS_WORDLIST (default /usr/share/dict/american-english),
# VELT_PEERS_ROUNDS (rounds of further check-only and open-only processes,
# default 6).
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$src/build/peers}")  # Aspell needs absolute paths
words=${VELT_PEERS_WORDLIST:-/usr/share/dict/american-english}
corpus_bytes=${VELT_PEERS_CORPUS_BYTES:-4194304}
misspellings=$src/bench/peers/misspellings.txt
hunspell_std=/usr/share/hunspell/en_US

for f in "$words" "$hunspell_std.aff" "$hunspell_std.dic" "$misspellings"; do
  [[ -r $f ]] || { echo "run_peers: $f is missing" >&2; exit 1; }
done
command -v aspell >/dev/null || { echo "run_peers: aspell is missing" >&2; exit 1; }

echo "Building peer_bench in $build ..." >&2
cmake -S "$src" -B "$build" -DVELT_BUILD_BENCH=ON \
  -DVELT_WORDLIST="$words" >"$build.cmake.log" 2>&1 ||
  { cat "$build.cmake.log" >&2; exit 1; }
cmake --build "$build" -j4 --target peer_bench velt_dictionary \
  >"$build.build.log" 2>&1 || { tail -40 "$build.build.log" >&2; exit 1; }
bench=$build/bench/peers/peer_bench
clx=$build/tools/veltam2.clx
[[ -x $bench ]] || { echo "run_peers: peer_bench was not built (see $build.cmake.log)" >&2; exit 1; }

data=$build/peers-data
mkdir -p "$data"

# Corpus: the license texts, the plain-text documentation, then the
# packages' copyright files, in name order, cut at corpus_bytes.
corpus=$data/corpus.txt
{
  find /usr/share/common-licenses -maxdepth 1 -type f | LC_ALL=C sort
  find /usr/share/doc -type f -name '*.txt' | LC_ALL=C sort
  find /usr/share/doc -mindepth 2 -maxdepth 2 -type f -name copyright |
    LC_ALL=C sort
} | while read -r f; do
  if grep -Iq . "$f"; then cat "$f"; fi
done | head -c "$corpus_bytes" >"$corpus" || true

# The wamerican list as a Hunspell/Nuspell dictionary (minimal .aff: the
# encoding and the standard dictionary's TRY alphabet for edit search) and
# as an Aspell master dictionary.
wam=$data/wamerican
{ echo "SET UTF-8"; grep -m1 '^TRY ' "$hunspell_std.aff" || true; } >"$wam.aff"
{ wc -l <"$words" | tr -d ' '; cat "$words"; } >"$wam.dic"
rm -f "$wam.rws"
aspell --lang=en --encoding=utf-8 create master "$wam.rws" <"$words"

common=(--corpus "$corpus" --misspellings "$misspellings")
rounds=${VELT_PEERS_ROUNDS:-6}
names=(velt hunspell-standard hunspell-wamerican aspell-standard
  aspell-wamerican nuspell-standard nuspell-wamerican)
config() {  # config NAME: the engine and dictionary arguments of a run
  case $1 in
    velt) args=(--engine velt --dict wamerican --clx "$clx") ;;
    hunspell-standard | nuspell-standard)
      args=(--engine "${1%-*}" --dict standard --aff "$hunspell_std.aff"
        --dic "$hunspell_std.dic") ;;
    hunspell-wamerican | nuspell-wamerican)
      args=(--engine "${1%-*}" --dict wamerican --aff "$wam.aff"
        --dic "$wam.dic") ;;
    aspell-standard) args=(--engine aspell --dict standard --aspell-lang en_US) ;;
    aspell-wamerican)
      args=(--engine aspell --dict wamerican --aspell-lang en
        --aspell-master "$wam.rws") ;;
  esac
}
echo "Running, one process per engine and dictionary:" >&2
for name in "${names[@]}"; do
  echo "  $name" >&2
  config "$name"
  "$bench" "${args[@]}" "${common[@]}" --depth 50 --depth 100 \
    >"$data/$name.txt"
done
# The machine's other load moves figures by up to a factor of two within
# minutes. Rounds that take every engine in turn let each one meet the same
# conditions: checking again (the best run counts), opening in a fresh
# process and suggesting again (the medians count). Suggestions are repeated
# for VELT and Aspell only: Hunspell's and Nuspell's calls take 30 to 65 ms,
# twenty times theirs, and a round of them would take over a minute.
for ((round = 1; round <= rounds; round++)); do
  echo "Round $round of $rounds: checking, fresh opens, suggestions" >&2
  for name in "${names[@]}"; do
    config "$name"
    "$bench" --check-only "${args[@]}" "${common[@]}" |
      grep '^check_wps_best=' >>"$data/$name.txt"
    "$bench" --open-only "${args[@]}" >>"$data/$name.txt"
    if [[ $name == velt || $name == aspell-* ]]; then
      "$bench" "${args[@]}" "${common[@]}" --passes 1 --opens 1 \
        --depth 50 --depth 100 | grep -E '^sug\.[0-9]+\.(mean|p95)_ms=' \
        >>"$data/$name.txt"
    fi
  done
done

words_checked=$(sed -n 's/^words=//p' "$data/velt.txt")
echo
echo "Corpus: $(wc -c <"$corpus") bytes, $words_checked words;" \
  "misspellings: $(grep -c $'\t' "$misspellings") pairs;" \
  "$(nproc) cores, one used. Raw results: $data/*.txt"
echo
"$bench" --report "$data"/velt.txt "$data"/hunspell-*.txt \
  "$data"/aspell-*.txt "$data"/nuspell-*.txt
