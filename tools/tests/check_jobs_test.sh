#!/usr/bin/env bash
# velt check -j: several files checked at a time give the output, the
# errors and the exit status of one file at a time, in file order.
# Usage: check_jobs_test.sh VELT DICTIONARY
set -u
VELT=$1
DICT=$2
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
isolated_home

# Files of different sizes, so that threads finish out of order: the
# problems of file k are "wrold<k>"-like words, a clean file, a file that is
# not UTF-8, a directory and a missing file among them.
mkdir -p "$WORK/in" "$WORK/in/adir"
for k in $(seq 1 24); do
  f=$WORK/in/$(printf %02d "$k").txt
  : >"$f"
  for r in $(seq 1 $(((k * 37) % 200 + 1))); do
    echo "The wrold of teh file number $k line $r recieves a leter." >>"$f"
  done
done
echo "A clean line of good words." >"$WORK/in/clean.txt"
printf 'bad \xff byte and teh word\n' >"$WORK/in/latin.txt"
files=("$WORK"/in/0*.txt "$WORK/in/clean.txt" "$WORK/in/latin.txt"
  "$WORK/in/adir" "$WORK/missing.txt" "$WORK"/in/1*.txt "$WORK"/in/2*.txt)

# run NAME ARGS...: stdout, stderr and status of one call, kept in $WORK.
run() {
  local name=$1
  shift
  "$VELT" check "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
  echo $? >"$WORK/$name.rc"
}

same() {
  local name=$1 a=$2 b=$3
  for part in out err rc; do
    if cmp -s "$WORK/$a.$part" "$WORK/$b.$part"; then
      pass
    else
      fail "$name: $part differs between $a and $b"
    fi
  done
}

run one -d "$DICT" -j 1 "${files[@]}"
for j in 2 4 16; do
  run "j$j" -d "$DICT" -j "$j" "${files[@]}"
  same "-j $j" one "j$j"
done
run jobs -d "$DICT" --jobs=3 "${files[@]}"
same "--jobs=3" one jobs
run default -d "$DICT" "${files[@]}"
same "default -j" one default
run json1 -d "$DICT" --format json -j 1 "${files[@]}"
run json8 -d "$DICT" --format json -j 8 "${files[@]}"
same "json -j 8" json1 json8
# With the profile's shared session the files are checked one at a time.
run shared1 -j 1 "${files[@]}"
run shared8 -j 8 "${files[@]}"
same "shared session -j 8" shared1 shared8

# The single-file results, concatenated, are what one call over all prints.
: >"$WORK/each.out"
for f in "${files[@]}"; do
  "$VELT" check -d "$DICT" "$f" >>"$WORK/each.out" 2>/dev/null
done
if cmp -s "$WORK/each.out" "$WORK/j4.out"; then
  pass
else
  fail "-j 4: not the files' own results in file order"
fi
if [[ $(cat "$WORK/j4.rc") == 2 ]] && grep -q "missing.txt" "$WORK/j4.err" &&
  grep -q "adir" "$WORK/j4.err" && grep -q "latin.txt:1: not valid UTF-8" "$WORK/j4.err"; then
  pass
else
  fail "-j 4: errors or status lost: $(cat "$WORK/j4.rc") $(cat "$WORK/j4.err")"
fi
if [[ $(grep -c "wrold" "$WORK/j16.out") -gt 1000 ]]; then
  pass
else
  fail "-j 16: problems missing"
fi

# Bad values are refused before anything is checked.
for bad in 0 -3 abc 257 ""; do
  expect "-j '$bad'" 2 "-j takes a number" "$VELT" check -d "$DICT" -j "$bad" "${files[0]}"
done
expect "-j without a value" 2 "-j takes a number" "$VELT" check -d "$DICT" "${files[0]}" -j
expect "-j4 joined" 1 "wrold" "$VELT" check -d "$DICT" -j4 "${files[0]}" "${files[1]}"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
