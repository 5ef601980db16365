#!/bin/bash
# velt check -i driven through a real terminal (tmux): what each key does to
# the file, undo across Change All and Delete, signals (the file stays as it
# was and the terminal is restored), a file that cannot be written, a 10 MB
# file, resizing, suspend, colours and encodings.
# Usage: interactive_check_test.sh VELT DICTIONARY [SANITIZED]
set -u
VELT=$1
DICTIONARY=$2
SANITIZED=${3:-0}

source "$(dirname "${BASH_SOURCE[0]}")/tmux_harness.sh"

start() { start_velt check -i "$@"; }

# A fresh profile, a.txt holding the text (printf format), and the checker
# started on it.
begin() {
  profile
  printf "$1" >"$WORK/files/a.txt"
  start a.txt
}

# The same with two files: a.txt, then b.txt.
begin_two() {
  profile
  printf "$1" >"$WORK/files/a.txt"
  printf "$2" >"$WORK/files/b.txt"
  start a.txt b.txt
}

# --- Each key's effect on the file --------------------------------------
# name | text | keys | expected text | word expected in user.tlx
CASES=(
  "space ignores|tset wrods\n|Space r C-u =words Enter|tset words\n|"
  "i ignores|tset wrods\n|i r C-u =words Enter|tset words\n|"
  "I ignores all|tset wrods tset\n|I r C-u =words Enter|tset words tset\n|"
  "a adds|zorbly x zorbly\n|a|zorbly x zorbly\n|zorbly"
  "r changes|a tset\n|r C-u =test Enter|a test\n|"
  "r then Escape cancels|a tset\n|r =xx Escape i|a tset\n|"
  "r to nothing deletes|a tset b\n|r C-u Enter|a b\n|"
  "r to the same word changes nothing|a tset\n|r Enter i|a tset\n|"
  "R changes all|tset a tset\n|R C-u =test Enter|test a test\n|"
  "d deletes the doubled word|the the end\n|d|the end\n|"
  "d deletes a misspelled word|one tset two\n|d|one two\n|"
  "u undoes|tset tset\n|r C-u =test Enter u i i|tset tset\n|"
  "x saves and exits|tset wrods\n|r C-u =test Enter x|test wrods\n|"
  "q quits unchanged|tset\n|q|tset\n|"
  "q n drops the change|tset wrods\n|r C-u =test Enter q n|tset wrods\n|"
  "q y saves|tset wrods\n|r C-u =test Enter q y|test wrods\n|"
  "q c keeps checking|tset wrods\n|r C-u =test Enter q c i|test wrods\n|"
)
for row in "${CASES[@]}"; do
  IFS='|' read -r name text key_list expected word <<<"$row"
  profile
  printf "$text" >"$WORK/files/a.txt"
  start a.txt
  if ! wait_for ' left' 10; then
    fail "$name: no problem shown"
    continue
  fi
  read -r -a tokens <<<"$key_list"
  keys "${tokens[@]}"
  if ! wait_exit 100; then
    fail "$name: still running"
    keys q n
    continue
  fi
  file_is "$name" "$WORK/files/a.txt" "$expected"
  if [[ -n $word ]]; then
    if grep -q "^$word" "$WORK/profile/user.tlx"; then pass; else
      fail "$name: $word not in user.tlx"
    fi
  fi
  if [[ $expected == "$text" ]]; then
    # Nothing changed, nothing written: no backup either.
    if [[ ! -e $WORK/files/a.txt.bak ]]; then pass; else
      fail "$name: unchanged file was written"
    fi
  fi
  rm -f "$WORK"/files/*
done

# --- Suggestions come ranked; --exact-order gives the engine's order ------
profile
for word in teh adn; do
  printf 'a %s\n' "$word" >"$WORK/files/a.txt"
  start a.txt
  wait_for "Misspelled: $word" || fail "ranked $word: no problem"
  first=$(screen | grep -A2 'Misspelled' | grep -o -- '\(^\| \)1 [A-Za-z]*' | head -1 |
    awk '{print $2}')
  case $word in teh) want=the ;; adn) want=and ;; esac
  if [[ $first == "$want" ]]; then pass; else
    fail "ranked $word: first suggestion '$first', want '$want'"
  fi
  keys x
  wait_exit || fail "ranked $word: still running"
done
printf 'a teh\n' >"$WORK/files/a.txt"
start --exact-order a.txt
wait_for 'Misspelled: teh' || fail "exact order: no problem"
first=$(screen | grep -A2 'Misspelled' | grep -o -- '\(^\| \)1 [A-Za-z]*' | head -1 |
  awk '{print $2}')
if [[ -n $first && $first != the ]]; then pass; else
  fail "exact order: first suggestion '$first' (the engine's order puts 'the' lower)"
fi
keys x
wait_exit || fail "exact order: still running"
rm -f "$WORK"/files/*

# --- Digits pick the numbered suggestion on the screen -------------------
profile
for digit in 1 3 0; do
  printf 'a tset\n' >"$WORK/files/a.txt"
  start a.txt
  wait_for 'Misspelled: tset' || fail "digit $digit: no problem"
  shown=$(screen | grep -A2 'Misspelled' | grep -o -- "\(^\| \)$digit [A-Za-z']*" | head -1 |
    awk '{print $2}')
  keys "$digit"
  wait_exit || fail "digit $digit: still running"
  if [[ -n $shown ]]; then
    file_is "digit $digit" "$WORK/files/a.txt" "a $shown\n"
  else
    fail "digit $digit: no suggestion $digit on the screen"
  fi
done

# --- Several files: each is written when it is finished ------------------
for ending in quit exit; do
  profile
  printf 'one tset\n' >"$WORK/files/a.txt"
  printf 'two wrods tset\n' >"$WORK/files/b.txt"
  start a.txt b.txt
  wait_for 'a.txt (1/2)' || fail "files: first file not shown as 1/2"
  keys r C-u =test Enter
  wait_for 'b.txt (2/2)' || fail "files: second file not reached"
  file_is "files: first written on moving on" "$WORK/files/a.txt" 'one test\n'
  keys r C-u =words Enter
  wait_for 'Misspelled: tset' || fail "files: last problem not reached"
  if [[ $ending == quit ]]; then keys q n; else keys x; fi
  wait_exit || fail "files: $ending did not end"
  if [[ $ending == quit ]]; then
    file_is "files: quit leaves the second" "$WORK/files/b.txt" 'two wrods tset\n'
  else
    file_is "files: exit saves the second" "$WORK/files/b.txt" 'two words tset\n'
  fi
  rm -f "$WORK"/files/*
done

# --- Undo goes back into the file before ---------------------------------
# The first file's change is written on moving on; undo from the start of
# the second takes it back, and finishing the first again writes it again,
# its backup still holding the text as first read.
begin_two 'one tset\n' 'two wrods tset\n'
wait_for 'a.txt (1/2)' || fail "undo back: first file not shown"
keys r C-u =test Enter
wait_for 'b.txt (2/2)' || fail "undo back: second file not reached"
file_is "undo back: first written" "$WORK/files/a.txt" 'one test\n'
keys r C-u =words Enter
wait_for 'Misspelled: tset' || fail "undo back: second change not made"
keys u
wait_for 'Misspelled: wrods' || fail "undo back: second change not undone"
keys u
wait_for 'Back in a.txt' && screen | grep -q 'a.txt (1/2)' &&
  screen | grep -q 'Misspelled: tset' && pass ||
  fail "undo back: not back at the first file's change"
keys u
wait_for 'Nothing to undo' || fail "undo back: undo past the first change"
keys i
wait_for 'b.txt (2/2)' || fail "undo back: second file not reached again"
wait_for 'Misspelled: wrods' || fail "undo back: second file not from its start"
file_is "undo back: first rewritten" "$WORK/files/a.txt" 'one tset\n'
file_is "undo back: backup of the first" "$WORK/files/a.txt.bak" 'one tset\n'
keys i i
wait_exit || fail "undo back: still running"
file_is "undo back: second as it was" "$WORK/files/b.txt" 'two wrods tset\n'
if [[ ! -e $WORK/files/b.txt.bak ]]; then pass; else
  fail "undo back: unchanged second file was written"
fi
rm -f "$WORK"/files/*

# Undo with nothing before it, at the start of the session and at the
# start of a file after one left unchanged: a message, nothing written.
begin_two 'one tset\n' 'two wrods\n'
wait_for 'Misspelled: tset' || fail "undo at start: no problem"
keys u
wait_for 'Nothing to undo' && screen | grep -q 'a.txt (1/2)' &&
  screen | grep -q 'Misspelled: tset' && pass ||
  fail "undo at start: the session did not stay at the first problem"
keys i
wait_for 'b.txt (2/2)' || fail "undo at start: second file not reached"
keys u
wait_for 'Nothing to undo' && screen | grep -q 'b.txt (2/2)' && pass ||
  fail "undo at start: went back into an unchanged file"
keys r C-u =words Enter
wait_exit || fail "undo at start: still running"
file_is "undo at start: first unchanged" "$WORK/files/a.txt" 'one tset\n'
file_is "undo at start: second changed" "$WORK/files/b.txt" 'two words\n'
if [[ ! -e $WORK/files/a.txt.bak ]]; then pass; else
  fail "undo at start: unchanged first file was written"
fi
rm -f "$WORK"/files/*

# --- Backup and permissions ----------------------------------------------
profile
printf 'a tset\n' >"$WORK/files/a.txt"
chmod 640 "$WORK/files/a.txt"
start a.txt
wait_for ' left' && keys r C-u =test Enter
wait_exit
file_is "backup" "$WORK/files/a.txt.bak" 'a tset\n'
file_is "saved" "$WORK/files/a.txt" 'a test\n'
if [[ $(stat -c %a "$WORK/files/a.txt") == 640 ]]; then pass; else
  fail "mode not kept: $(stat -c %a "$WORK/files/a.txt")"
fi
rm -f "$WORK"/files/*
printf 'a tset\n' >"$WORK/files/a.txt"
start --no-backup a.txt
wait_for ' left' && keys r C-u =test Enter
wait_exit
if [[ ! -e $WORK/files/a.txt.bak ]]; then pass; else fail "--no-backup wrote a backup"; fi
if [[ $(ls "$WORK/files" | wc -l) == 1 ]]; then pass; else
  fail "files left beside the saved one: $(ls "$WORK/files")"
fi
rm -f "$WORK"/files/*

# --- Tab selects the next user dictionary --------------------------------
profile two
printf 'zorbly\n' >"$WORK/files/a.txt"
start a.txt
wait_for 'Add to: user.tlx' || fail "first dictionary not selected"
keys Tab
wait_for 'Add to: second.tlx' || fail "Tab did not select second.tlx"
keys a
wait_exit
if grep -q '^zorbly' "$WORK/profile/second.tlx" &&
  ! grep -q zorbly "$WORK/profile/user.tlx"; then pass; else
  fail "Add after Tab did not go to second.tlx"
fi
if grep -q '^LastSelectedLex=second.tlx' "$VELT_INI"; then pass; else
  fail "the selected dictionary was not remembered"
fi
rm -f "$WORK"/files/*

# --- More suggestions search deeper ---------------------------------------
begin 'qwzx\n'
wait_for 'Misspelled: qwzx' || fail "m: no problem"
keys m
wait_for 'Searched at depth 60' || fail "m: first request not at depth 60"
keys m
wait_for 'Searched at depth 70' || fail "m: second request not at depth 70"
keys q
wait_exit || fail "m: q did not quit"

# --- Options: toggled, saved to the profile, applied ----------------------
begin 'tset the the\n'
wait_for 'Misspelled: tset'
keys o
wait_for 'Report doubled words' || fail "options screen not shown"
wait_for 'Suggestions: normal' || fail "speed not shown as normal"
keys l
wait_for 'Suggestions: slow but thorough' || fail "speed did not change"
keys f Enter
wait_for 'Options saved' || fail "options not confirmed"
keys i
wait_exit || fail "the doubled word was still reported after turning it off"
if grep -q '^ReportDoubledWords=0' "$VELT_INI" &&
  grep -q '^MinSuggestDepth=75' "$VELT_INI"; then pass; else
  fail "ReportDoubledWords=0, MinSuggestDepth=75 not in the profile"
fi
rm -f "$WORK"/files/*

# --- Undo back through Change All, its automatic change and Delete --------
begin 'tset one tset the the end wrods\n'
wait_for 'column 1 ' || fail "undo chain: first problem"
keys R C-u =test Enter
wait_for 'Doubled word: the' || fail "undo chain: Change All did not reach the doubled word"
keys d
wait_for 'Misspelled: wrods' || fail "undo chain: delete did not move on"
keys u
wait_for 'Doubled word: the' || fail "undo chain: delete not undone"
keys u
wait_for 'column 10 ' && screen | grep -q 'Misspelled: tset' && pass ||
  fail "undo chain: the automatic change was not undone"
keys u
wait_for 'column 1 ' && screen | grep -q 'Misspelled: tset' && pass ||
  fail "undo chain: the Change All was not undone"
keys u
wait_for 'Nothing to undo' || fail "undo chain: undo past the start"
keys i i i i
wait_exit || fail "undo chain: still running"
file_is "undo chain" "$WORK/files/a.txt" 'tset one tset the the end wrods\n'
rm -f "$WORK"/files/*

# --- Signals: the file stays as it was, the terminal is restored ----------
for signal in INT TERM HUP; do
  profile
  printf 'tset wrods\n' >"$WORK/files/a.txt"
  start a.txt
  wait_for 'Misspelled: tset'
  keys r C-u =test Enter
  wait_for 'Misspelled: wrods' || fail "$signal: change not made"
  pid=$(velt_pid)
  case $signal in
    INT) keys C-c ;;
    TERM) kill -TERM "$pid" ;;
    HUP) tmux -L "$SOCKET" kill-server ;;
  esac
  for ((k = 0; k < 100; k++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$signal: velt still running"
    kill -KILL "$pid"
  fi
  file_is "$signal" "$WORK/files/a.txt" 'tset wrods\n'
  if [[ $(ls "$WORK/files") == a.txt ]]; then pass; else
    fail "$signal: files left: $(ls "$WORK/files")"
  fi
  if [[ $signal != HUP ]]; then
    wait_exit
    case $signal in INT) want=130 ;; TERM) want=143 ;; esac
    if [[ $(cat "$WORK/exit") == "$want" ]]; then pass; else
      fail "$signal: exit status $(cat "$WORK/exit"), not $want"
    fi
    # The terminal is back in its normal modes.
    if grep -qw icanon "$WORK/stty" && grep -qw echo "$WORK/stty" &&
      ! grep -q -- '-icanon' "$WORK/stty"; then pass; else
      fail "$signal: terminal not restored: $(head -c 300 "$WORK/stty")"
    fi
    screen | grep -q 'interrupted' && pass || fail "$signal: no message"
  fi
  rm -f "$WORK"/files/*
done

# --- A file that cannot be written: the work is kept ----------------------
# Its folder goes away after the change, so the save fails (also as root).
change_then_lose_folder() {
  profile
  rm -rf "$WORK"/files/*
  mkdir -p "$WORK/files/dir"
  printf 'a tset\n' >"$WORK/files/dir/a.txt"
  start dir/a.txt
  wait_for 'Misspelled: tset'
  mv "$WORK/files/dir" "$WORK/files/gone"
  keys r C-u =test Enter
  wait_for 'Cannot save' || fail "unwritable: no message"
}
change_then_lose_folder
keys k
wait_for 'End of a.txt' || fail "unwritable: the work was not kept"
keys x
wait_for 'Cannot save' || fail "unwritable: x did not try again"
mv "$WORK/files/gone" "$WORK/files/dir"
keys r
wait_exit || fail "unwritable: retry did not save"
file_is "retry after failure" "$WORK/files/dir/a.txt" 'a test\n'
change_then_lose_folder
keys w C-u "=$WORK/files/rescued.txt" Enter
wait_exit || fail "write elsewhere: still running"
file_is "written elsewhere" "$WORK/files/rescued.txt" 'a test\n'
file_is "original untouched" "$WORK/files/gone/a.txt" 'a tset\n'
rm -rf "$WORK"/files/*

# --- Encodings: only the changed word differs ------------------------------
profile
printf 'caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac tset \xff fianc\xc3\xa9\x00 z\n' >"$WORK/files/u.txt"
start u.txt
wait_for 'column 9 ' || fail "UTF-8: column not counted by character"
screen | grep -q "café 日本 tset" && pass || fail "UTF-8: text not shown"
keys r C-u =test Enter
wait_exit || fail "UTF-8: still running"
file_is "UTF-8 kept" "$WORK/files/u.txt" \
  'caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac test \xff fianc\xc3\xa9\x00 z\n'
rm -f "$WORK"/files/*
printf 'caf\xe9 tset \x81\n' >"$WORK/files/w.txt"
start --encoding cp1252 w.txt
wait_for 'Misspelled: tset' || fail "cp1252: no problem"
keys r C-u =fiancé Enter
wait_exit
file_is "cp1252 kept" "$WORK/files/w.txt" 'caf\xe9 fianc\xe9 \x81\n'
rm -f "$WORK"/files/*

# --- Not a terminal --------------------------------------------------------
printf 'tset\n' >"$WORK/files/a.txt"
"$VELT" check -i "$WORK/files/a.txt" </dev/null >"$WORK/out" 2>&1
status=$?
if [[ $status == 2 ]] && grep -q 'terminal' "$WORK/out"; then pass; else
  fail "not a terminal: status $status: $(cat "$WORK/out")"
fi
file_is "not a terminal" "$WORK/files/a.txt" 'tset\n'

# --- Colours, and none with NO_COLOR ---------------------------------------
start a.txt
wait_for 'Misspelled'
if tmux -L "$SOCKET" capture-pane -e -p | grep -q $'\e\[[0-9;]*4[0-7]m'; then
  pass
else fail "no colours"; fi
keys q
ENVS="NO_COLOR=1" start a.txt
wait_for 'Misspelled'
if tmux -L "$SOCKET" capture-pane -e -p | grep -q $'\e\[[0-9;]*[34][0-7]m'; then
  fail "colours despite NO_COLOR"
else pass; fi
keys q

# --- Resize redraws --------------------------------------------------------
begin 'This line has a tset in it.\n'
wait_for 'Misspelled: tset'
tmux -L "$SOCKET" resize-window -x 132 -y 40
sleep 0.5
problem_row=$(screen | grep -n 'Misspelled: tset' | cut -d: -f1)
if ((${problem_row:-0} > 30)) && screen | sed -n '38,40p' | grep -q 'quit' &&
  screen | sed -n 1p | grep -q 'a.txt'; then
  pass
else fail "resize to 132x40 not redrawn"; fi
tmux -L "$SOCKET" resize-window -x 60 -y 12
sleep 0.5
if screen | grep -q 'Misspelled: tset' && screen | sed -n 1p | grep -q 'a.txt'; then
  pass
else fail "resize to 60x12 not redrawn"; fi
tmux -L "$SOCKET" resize-window -x 30 -y 6
wait_for 'Terminal too small' || fail "resize to 30x6: no message"
tmux -L "$SOCKET" resize-window -x 80 -y 24
wait_for 'Misspelled: tset' || fail "resize back to 80x24 not redrawn"
keys q
wait_exit

# --- Suspend and resume ------------------------------------------------------
profile
printf 'a tset\n' >"$WORK/files/a.txt"
tmux -L "$SOCKET" kill-server 2>/dev/null
servers=$((servers + 1))
SOCKET=velt-test-$$-$servers
tmux -L "$SOCKET" new-session -d -x 80 -y 24 "cd '$WORK/files' && bash --norc --noprofile -i"
sleep 0.3
keys "='$VELT' check -i a.txt" Enter
wait_for 'Misspelled: tset' || fail "suspend: no problem"
keys C-z
wait_for 'Stopped' || fail "suspend: Ctrl-Z did not stop"
keys =fg Enter
wait_for 'Misspelled: tset' || fail "suspend: not redrawn after fg"
keys r C-u =test Enter
for ((k = 0; k < 50; k++)); do
  grep -q test "$WORK/files/a.txt" && break
  sleep 0.1
done
file_is "after suspend" "$WORK/files/a.txt" 'a test\n'
rm -f "$WORK"/files/*

# --- A 10 MB file: the first problem at once, memory bounded ---------------
profile
{
  printf 'tset\n'
  line='the quick brown fox jumps over the lazy dog again and again\n'
  block=$(for ((k = 0; k < 1000; k++)); do printf "$line"; done)
  for ((k = 0; k < 175; k++)); do printf '%s\n' "$block"; done
  printf 'wrods\n'
} >"$WORK/files/big.txt"
size=$(stat -c %s "$WORK/files/big.txt")
start big.txt
wait_for 'Misspelled: tset' 20 || fail "10 MB: first problem not shown"
wait_for '2 left' 60 || fail "10 MB: the count did not complete"
pid=$(velt_pid)
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
if [[ $SANITIZED == 1 ]] || ((peak_kb * 1024 < size * 8 + 64 * 1024 * 1024)); then
  pass
else fail "10 MB: peak memory ${peak_kb} kB for a ${size} byte file"; fi
echo "10 MB file: peak resident ${peak_kb} kB"
keys r C-u =test Enter
wait_for 'Misspelled: wrods' 20 || fail "10 MB: last problem not reached"
keys x
wait_exit 300 || fail "10 MB: not saved"
if [[ $(head -c 5 "$WORK/files/big.txt") == test ]] &&
  [[ $(stat -c %s "$WORK/files/big.txt") == "$size" ]] &&
  cmp -s <(tail -c +6 "$WORK/files/big.txt") <(tail -c +6 "$WORK/files/big.txt.bak"); then
  pass
else fail "10 MB: saved file differs beyond the change"; fi

summary
