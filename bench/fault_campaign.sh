#!/usr/bin/env bash
# The fault campaign against user dictionaries and the velt tool, run as a
# hostile user would: SIGKILL at random points of `velt dict add`, many
# writers at once, a directory that takes no temporary file, stopped
# processes, large unsorted dictionaries, and devices, FIFOs and garbage as
# input. Prints one line per figure. Usage:
#   bench/fault_campaign.sh BUILD_DIR [KILLS] [ROUNDS]
# BUILD_DIR holds tools/velt and tools/veltam2.clx (and thread_stress_test
# when built). Run as root for the owner and no-inode cases; each of them
# says when it is skipped.
set -u
BUILD=$(cd "$1" && pwd)
KILLS=${2:-300}
ROUNDS=${3:-3}
VELT=$BUILD/tools/velt
export VELT_DICTIONARY=$BUILD/tools/veltam2.clx
WORK=$(mktemp -d)
MOUNTED=""
cleanup() {
  [[ -n $MOUNTED ]] && umount "$MOUNTED" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
export HOME=$WORK VELT_INI=$WORK/VELT.INI
unset XDG_CONFIG_HOME

# "seconds peak-KB" of a command, through GNU time.
measure() {
  /usr/bin/time -f '%e s, %M KB peak' -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt"
  echo "exit $?, $(cat "$WORK/time.txt" | tail -1)"
}

words() {  # N words of one name space, one per line
  awk -v n="$1" -v p="$2" 'BEGIN { for (i = 0; i < n; i++) print p i }'
}

echo "== kills during velt dict add ($KILLS)"
D=$WORK/kill.tlx
words 5000 base >"$WORK/base.txt"
"$VELT" dict create "$D"
while read -r w; do printf '%s\r\n' "$w"; done <"$WORK/base.txt" >"$D"
bad=0 empty=0 short=0 missing=0 leftovers_max=0
for k in $(seq 1 "$KILLS"); do
  "$VELT" dict add "$D" "kill$k" &
  pid=$!
  sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [[ ! -e $D ]]; then missing=$((missing + 1)); continue; fi
  [[ -s $D ]] || empty=$((empty + 1))
  n=$("$VELT" dict list "$D" 2>/dev/null | wc -l) || bad=$((bad + 1))
  [[ $n -ge 5000 ]] || short=$((short + 1))
  left=$(find "$WORK" -maxdepth 1 -name 'kill.tlx~*' | wc -l)
  ((left > leftovers_max)) && leftovers_max=$left
done
"$VELT" dict add "$D" after-kills
left=$(find "$WORK" -maxdepth 1 -name 'kill.tlx~*' | wc -l)
echo "kills $KILLS: missing $missing, empty $empty, shorter than 5,000 words $short, unreadable $bad"
echo "temporary files of killed saves: at most $leftovers_max at once, $left after the next save"

echo "== writers at once"
for writers in 2 8; do
  for round in $(seq 1 "$ROUNDS"); do
    W=$WORK/writers$writers.$round.tlx
    "$VELT" dict create "$W"
    start=$(date +%s.%N)
    for w in $(seq 1 "$writers"); do
      (
        f=0
        for i in $(seq 1 200); do "$VELT" dict add "$W" "w${w}x$i" || f=$((f + 1)); done
        echo "$f" >"$WORK/f.$writers.$round.$w"
      ) &
    done
    wait
    end=$(date +%s.%N)
    kept=$("$VELT" dict list "$W" | wc -l)
    failed=$(cat "$WORK"/f."$writers"."$round".* | awk '{s += $1} END {print s}')
    echo "$writers writers x 200, round $round: $kept of $((writers * 200)) kept, $failed adds failed, $(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}') s"
  done
done

echo "== a stopped process"
S=$WORK/stopped.tlx
"$VELT" dict create "$S"
"$VELT" dict add "$S" first
# A writer stopped inside its save holds the dictionary's lock (an flock of
# the dictionary's directory, as the engine takes it): the next change
# waits its bounded 10 s and fails with a clear error, not 0.
flock -o "$WORK" sleep 30 &
holder=$!
sleep 0.2
kill -STOP "$holder"
start=$(date +%s.%N)
"$VELT" dict add "$S" second 2>"$WORK/err.txt"
rc=$?
end=$(date +%s.%N)
echo "change while another writer holds the lock: exit $rc after $(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}') s: $(cat "$WORK/err.txt")"
# A stopped velt in the middle of a check no longer holds an engine lock
# that every other process of the user waits for.
awk 'BEGIN { for (i = 0; i < 2000000; i++) print "the quick brown fox" }' >"$WORK/long.txt"
"$VELT" check "$WORK/long.txt" >/dev/null &
checker=$!
sleep 0.3
kill -STOP "$checker"
echo "velt check while another is stopped mid-check: $(echo hello | measure "$VELT" check)"
kill -CONT "$holder" "$checker"
kill "$holder" "$checker" 2>/dev/null
wait 2>/dev/null
"$VELT" dict add "$S" third
echo "after the holder is gone: $("$VELT" dict list "$S" | tr '\n' ' ')"

echo "== a directory that takes no temporary file"
if mkdir -p "$WORK/full" && mount -t tmpfs -o size=4m,nr_inodes=16 tmpfs "$WORK/full" 2>/dev/null; then
  MOUNTED=$WORK/full
  F=$WORK/full/d.tlx
  "$VELT" dict create "$F"
  words 5001 w >"$F"
  before=$(md5sum <"$F")
  i=0
  while touch "$WORK/full/fill$i" 2>/dev/null; do i=$((i + 1)); done
  "$VELT" dict add "$F" more 2>"$WORK/err.txt"
  rc=$?
  after=$(md5sum <"$F")
  [[ $before == "$after" ]] && same=unchanged || same=CHANGED
  echo "no inodes left: exit $rc, the 5,001-word file $same: $(cat "$WORK/err.txt")"
else
  echo "no inodes left: skipped (cannot mount a tmpfs here)"
fi

echo "== identity"
if [[ $(id -u) -eq 0 ]]; then
  U=$WORK/owned.tlx
  "$VELT" dict create "$U"
  chown 65534:65534 "$U"
  chmod 600 "$U"
  "$VELT" dict add "$U" rootsave
  echo "saved by root: owner $(stat -c '%u:%g %a' "$U") (was 65534:65534 600)"
fi
L=$WORK/target.tlx
"$VELT" dict create "$L"
ln -s "$L" "$WORK/link.tlx"
"$VELT" dict add "$WORK/link.tlx" vialink
echo "through a link: link is $(stat -c %F "$WORK/link.tlx"), target holds $("$VELT" dict list "$L" | wc -l) word"
R=$WORK/readonly.tlx
"$VELT" dict create "$R"
"$VELT" dict add "$R" kept
chmod 444 "$R"
"$VELT" dict add "$R" refused 2>"$WORK/err.txt"
echo "mode 0444: exit $?, $("$VELT" dict list "$R" | wc -l) word: $(cat "$WORK/err.txt")"

echo "== large user dictionaries"
for order in sorted random; do
  B=$WORK/big-$order.tlx
  if [[ $order == sorted ]]; then
    awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++) printf "w%07d\r\n", i }' >"$B"
  else
    awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++) printf "w%07d\r\n", int(rand() * 10000000) }' >"$B"
  fi
  echo "1,000,000 $order words, open and check one line: $(echo hello | measure "$VELT" check -d "$B")"
done

echo "== hostile input to velt check"
mkfifo "$WORK/fifo"
echo "FIFO: $(measure timeout 20 "$VELT" check "$WORK/fifo"): $(cat "$WORK/err.txt")"
echo "/dev/zero: $(measure timeout 20 "$VELT" check /dev/zero): $(cat "$WORK/err.txt")"
awk 'BEGIN { for (i = 0; i < 4000000; i++) print "the quick brown fox jumps over the lazy dog and the cat sat on it" }' >"$WORK/200mb.txt"
echo "$(($(stat -c %s "$WORK/200mb.txt") / 1000000)) MB text: $(measure "$VELT" check "$WORK/200mb.txt")"
head -c 100000 /dev/zero | tr '\0' 'a' >"$WORK/run.txt"
echo "100,000 letters without a separator: $(measure "$VELT" check "$WORK/run.txt"), $("$VELT" check "$WORK/run.txt" | wc -l) line"
printf 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n' >"$WORK/caps.txt"
echo "48-letter capital word, AllowAccentedCaps off: $(measure "$VELT" check --set AllowAccentedCaps=0 "$WORK/caps.txt")"
head -c 100000000 /dev/urandom >"$WORK/garbage.bin"
measure "$VELT" compress -o "$WORK/g.clx" "$WORK/garbage.bin" >"$WORK/m.txt"
echo "compress 100 MB of random bytes: $(cat "$WORK/m.txt"), stderr $(wc -c <"$WORK/err.txt") bytes, $(tr -cd '\033' <"$WORK/err.txt" | wc -c) ESC bytes: $(tail -1 "$WORK/err.txt" | cut -c1-120)"
: >"$WORK/empty.clx"
echo hello | "$VELT" check -d "$WORK/empty.clx" 2>"$WORK/err.txt"
echo "empty .clx: exit $?: $(cat "$WORK/err.txt")"

if [[ -x $BUILD/thread_stress_test ]]; then
  echo "== threads"
  "$BUILD/thread_stress_test" 2>&1 | grep -E '^\[ +(OK|FAILED) ' | sed 's/^/  /'
fi
