#!/usr/bin/env bash
# The ranking stage against the engine's own order and the peers, on real
# misspellings, with the same wamerican word list for every engine:
#  1. how often the intended word comes first and in the first five
#     (rank_quality), on bench/peers/misspellings.txt (never used for
#     tuning) and on Debian lintian's spelling corrections (the list the
#     ranking's weights were tuned on; VELT and Aspell only);
#  2. pipe mode (`velt -a`, `aspell -a`, `hunspell -a`) over the benchmark's
#     misspellings, one word a line: the mean time per word, from the run
#     over all words minus a run over no words, and that start-up itself.
#
#   bash bench/run_rank.sh [BUILD_DIR]
#
# Needs Debian's scowl (for veltam2.frq), lintian, aspell, hunspell and the
# peers' development packages (scripts/install-deps.sh), and hyperfine.
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$src/build/rank}")
words=/usr/share/dict/american-english
misspellings=$src/bench/peers/misspellings.txt
lintian=/usr/share/lintian/data/spelling/corrections
for f in "$words" "$misspellings" "$lintian" /usr/share/hunspell/en_US.aff; do
  [[ -r $f ]] || { echo "run_rank: $f is missing" >&2; exit 1; }
done
for tool in aspell hunspell hyperfine; do
  command -v $tool >/dev/null || { echo "run_rank: $tool is missing" >&2; exit 1; }
done

echo "Building rank_quality and velt in $build ..." >&2
cmake -S "$src" -B "$build" -DVELT_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >"$build.cmake.log" 2>&1 || { cat "$build.cmake.log" >&2; exit 1; }
cmake --build "$build" -j4 --target rank_quality velt_cli velt_dictionary \
  >"$build.build.log" 2>&1 || { tail -40 "$build.build.log" >&2; exit 1; }
quality=$build/bench/peers/rank_quality
velt=$build/tools/velt
clx=$build/tools/veltam2.clx
frq=$build/tools/veltam2.frq
[[ -r $frq ]] || { echo "run_rank: $frq was not built (scowl missing?)" >&2; exit 1; }

data=$build/rank-data
mkdir -p "$data"
# The wamerican list for the peers, as bench/run_peers.sh makes it.
wam=$data/wamerican
{ echo "SET UTF-8"; grep -m1 '^TRY ' /usr/share/hunspell/en_US.aff || true; } >"$wam.aff"
{ wc -l <"$words" | tr -d ' '; cat "$words"; } >"$wam.dic"
rm -f "$wam.rws"
aspell --lang=en --encoding=utf-8 create master "$wam.rws" <"$words"

# lintian's list: single words whose correction the dictionary has and whose
# misspelling it rejects, without the benchmark's misspellings.
grep -v '^#' "$lintian" | awk -F'[|][|]' 'NF == 2 && $1 !~ / / && $2 !~ / / {
  print $1 "\t" $2 }' | sort -u >"$data/lintian-all.txt"
cut -f1 "$data/lintian-all.txt" | "$velt" -l -d "$clx" --no-builtin |
  sort -u >"$data/lintian-rejected.txt"
cut -f2 "$data/lintian-all.txt" | "$velt" -l -d "$clx" --no-builtin |
  sort -u >"$data/lintian-unknown-corrections.txt"
grep -v '^#' "$misspellings" | cut -f1 | sort -u >"$data/bench-words.txt"
awk -F'\t' 'FILENAME == ARGV[1] { rejected[$1] = 1; next }
  FILENAME == ARGV[2] { unknown[$1] = 1; next }
  FILENAME == ARGV[3] { bench[$1] = 1; next }
  ($1 in rejected) && !($2 in unknown) && !($1 in bench)' \
  "$data/lintian-rejected.txt" "$data/lintian-unknown-corrections.txt" \
  "$data/bench-words.txt" "$data/lintian-all.txt" >"$data/lintian.txt"

engines=(--clx "$clx" --frq "$frq" --aff "$wam.aff" --dic "$wam.dic"
  --aspell-master "$wam.rws")
echo "Quality on the benchmark's misspellings ..." >&2
"$quality" --misspellings "$misspellings" "${engines[@]}" >"$data/quality-bench.md"
# Hunspell and Nuspell take 40-60 ms a word, too long for ten thousand.
echo "Quality on lintian's list (VELT and Aspell) ..." >&2
"$quality" --misspellings "$data/lintian.txt" --clx "$clx" --frq "$frq" \
  --aspell-master "$wam.rws" >"$data/quality-lintian.md"

# Pipe mode: one misspelling a line, each answered with suggestions.
grep -v '^#' "$misspellings" | cut -f1 >"$data/pipe-words.txt"
: >"$data/empty.txt"
n=$(wc -l <"$data/pipe-words.txt")
declare -A cmds=(
  [velt-ranked]="$velt -a -d $clx --no-builtin"
  [velt-exact]="$velt -a --exact-order -d $clx --no-builtin"
  [aspell]="aspell -a --lang=en --encoding=utf-8 --master=$wam.rws"
  [hunspell]="hunspell -a -d $wam -i utf-8"
)
order=(velt-ranked velt-exact aspell hunspell)
echo "Pipe mode ($n words), all engines in turn ..." >&2
args=()
for name in "${order[@]}"; do
  args+=(-n "$name-words" "${cmds[$name]} <$data/pipe-words.txt"
    -n "$name-empty" "${cmds[$name]} <$data/empty.txt")
done
# Through the shell for the redirections; the empty runs pay for it too.
hyperfine -i --warmup 2 --runs "${VELT_RANK_RUNS:-15}" \
  --export-json "$data/pipe.json" "${args[@]}" >"$data/pipe.log" 2>&1

echo
echo "Benchmark misspellings ($(grep -vc '^#' "$misspellings") pairs, never tuned on):"
cat "$data/quality-bench.md"
echo
echo "lintian's corrections ($(wc -l <"$data/lintian.txt") pairs, the tuning list):"
cat "$data/quality-lintian.md"
echo
echo "Pipe mode over $n misspellings (median of ${VELT_RANK_RUNS:-15} runs):"
python3 - "$data/pipe.json" "$n" "${order[@]}" <<'PY'
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
n = int(sys.argv[2])
print("| engine | start-up ms | per word ms | whole run ms |")
print("| --- | ---: | ---: | ---: |")
for name in sys.argv[3:]:
    full, empty = runs[name + "-words"], runs[name + "-empty"]
    print("| %s | %.1f | %.3f | %.0f |" % (name, empty * 1e3, (full - empty) * 1e3 / n, full * 1e3))
PY
