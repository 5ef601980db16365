#!/usr/bin/env bash
# Start-up of `velt check` with the profile (the shared session the library
# configures from it) against the -d form (a session of the tool's own that
# reads no profile), over the same dictionaries: the American English
# configuration, veltam.tlx and veltam2.clx. Also an empty profile (the
# built-in dictionary is added) and no text at all (start-up and exit only).
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR holds tools/velt and tools/veltam2.clx (default build/native-ci).
# Uses hyperfine when it is installed, else a timed loop.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/native-ci}" && pwd)
runs=${2:-200}
velt=$build/tools/velt
clx=$build/tools/veltam2.clx
text=$root/examples/letter.txt
if [[ ! -x $velt || ! -f $clx ]]; then
  echo "startup_bench: build first: cmake --build $build --target velt_cli velt_dictionary" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The configuration's directory: the built dictionary and a text lexicon of
# the language with a few words, as an installation has them.
mkdir -p "$work/lex"
ln -s "$clx" "$work/lex/veltam2.clx"
"$velt" dict create --language am "$work/lex/veltam.tlx"
for word in Velt Drevan Pallisto; do "$velt" dict add "$work/lex/veltam.tlx" "$word"; done
printf '[VELT User]\nMainLexPath=%s\nMainLexFiles=veltam.tlx,veltam2.clx\n' \
  "$work/lex" >"$work/american.ini"
: >"$work/empty.ini"

# NAME|VELT_INI|ARGUMENTS; every case checks the same letter (or nothing).
cases=(
  "with -d, letter|$work/unused.ini|check -d $work/lex/veltam.tlx -d $work/lex/veltam2.clx $text"
  "profile, letter|$work/american.ini|check $text"
  "empty profile, letter|$work/empty.ini|check $text"
  "with -d, no text|$work/unused.ini|check -d $work/lex/veltam.tlx -d $work/lex/veltam2.clx /dev/null"
  "profile, no text|$work/american.ini|check /dev/null"
)

# Each case must check (exit 0 or 1, nothing on standard error), or the
# figures would time a failure. The first run of a profile also writes the
# dialog origin that the library saves at exit; later runs write nothing.
for entry in "${cases[@]}"; do
  IFS='|' read -r name ini args <<<"$entry"
  rc=0
  VELT_INI=$ini "$velt" $args >/dev/null 2>"$work/err" || rc=$?
  if ((rc > 1)) || [[ -s $work/err ]]; then
    echo "startup_bench: '$name' fails (exit $rc): $(cat "$work/err")" >&2
    exit 2
  fi
done

if command -v hyperfine >/dev/null; then
  commands=()
  names=()
  for entry in "${cases[@]}"; do
    IFS='|' read -r name ini args <<<"$entry"
    names+=(--command-name "$name")
    commands+=("env VELT_INI=$ini $velt $args")
  done
  # -N: no shell, whose start-up hyperfine cannot subtract precisely below
  # 5 ms; every case pays the same env. velt exits 1 on problems.
  hyperfine -N --warmup 20 --runs "$runs" --ignore-failure \
    --export-markdown "$work/table.md" "${names[@]}" "${commands[@]}" \
    >/dev/null
  cat "$work/table.md"
else
  printf '| case | mean (ms) |\n|---|---|\n'
  for entry in "${cases[@]}"; do
    IFS='|' read -r name ini args <<<"$entry"
    start=$(date +%s%N)
    for ((k = 0; k < runs; k++)); do
      VELT_INI=$ini "$velt" $args >/dev/null 2>&1 || true
    done
    end=$(date +%s%N)
    awk -v n="$name" -v t=$((end - start)) -v r="$runs" \
      'BEGIN { printf "| %s | %.2f |\n", n, t / r / 1e6 }'
  done
fi
