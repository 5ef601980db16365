#!/usr/bin/env bash
# Emacs's M-x ispell-buffer with velt as its ispell program, as a user runs
# it: in batch, where it must stop at exactly the words `velt check`
# reports, and once interactively in a terminal (tmux), inserting each word
# into the personal dictionary with 'i', which velt -a must save.
# Usage: emacs_ispell_test.sh VELT DICT SRCDIR
set -u
VELT=$1
export VELT_DICTIONARY=$2
SRC=$3
if ! command -v emacs >/dev/null; then
  echo "emacs not installed; skipping"
  exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
isolated_home
export VELT VELT_PERSONAL=$WORK/personal.tlx
SESSION=velt-ispell-$$
trap 'tmux kill-session -t "$SESSION" 2>/dev/null; rm -rf "$WORK"' EXIT
cp "$SRC/tools/tests/data/client_sample.txt" "$WORK/sample.txt"
cp "$SRC/examples/letter.txt" "$WORK/letter.txt"

for text in sample.txt letter.txt; do
  expected=$(cd "$WORK" && "$VELT" check -n 0 "$text" |
    sed -E 's/^[^:]+:([0-9]+):([0-9]+): ([^:]+):.*/\1:\2: \3/')
  actual=$(cd "$WORK" && TEXT=$text timeout 120 emacs --batch -Q \
    -l "$SRC/tools/tests/ispell_buffer_batch.el" 2>/dev/null)
  [[ -n $expected && $expected == "$actual" ]] && pass ||
    fail "ispell-buffer on $text:"$'\n'"$actual"$'\n'"velt check:"$'\n'"$expected"
done

if command -v tmux >/dev/null; then
  cat >"$WORK/setup.el" <<'ELISP'
(setq ispell-program-name (getenv "VELT"))
(setq ispell-local-dictionary-alist
      '(("american" "[[:alpha:]]" "[^[:alpha:]]" "['’]" nil ("-B") nil utf-8)))
(setq ispell-dictionary "american")
(setq ispell-personal-dictionary (getenv "VELT_PERSONAL"))
(setq ispell-silently-savep t)
ELISP
  tmux new-session -d -s "$SESSION" -x 100 -y 30 \
    "cd '$WORK' && emacs -nw -Q -l setup.el sample.txt"
  screen() { tmux capture-pane -p -t "$SESSION"; }
  # wait_for PATTERN: up to 20 s for the screen to show it.
  wait_for() {
    local k
    for ((k = 0; k < 100; k++)); do
      screen | grep -qE -- "$1" && return 0
      sleep 0.2
    done
    return 1
  }
  wait_for 'sample.txt' || fail "emacs did not start: $(screen)"
  tmux send-keys -t "$SESSION" M-x
  tmux send-keys -t "$SESSION" 'ispell-buffer' Enter
  # Each stop names its word in the mode line of *Choices*; 'i' inserts it
  # into the personal dictionary and goes on.
  stopped=()
  last=
  for ((k = 0; k < 20; k++)); do
    word=
    for ((t = 0; t < 100; t++)); do
      word=$(screen | sed -nE 's/.*--  word: (.*)  --  dict: .*/\1/p')
      [[ -n $word && $word != "$last" ]] && break
      screen | grep -q 'Spell-checking .*done' && break 2
      sleep 0.2
    done
    [[ -n $word && $word != "$last" ]] || break
    stopped+=("$word")
    last=$word
    tmux send-keys -t "$SESSION" i
  done
  wait_for 'Spell-checking .*done' || fail "ispell-buffer did not finish: $(screen)"
  expected_words=$(cd "$WORK" && "$VELT" check -n 0 sample.txt |
    sed -E 's/^[^:]+:[0-9]+:[0-9]+: ([^:]+):.*/\1/' | sort -u)
  # What is outside Windows-1252 can be neither checked nor saved.
  [[ $(printf '%s\n' "${stopped[@]}" | sort -u) == "$expected_words" ]] && pass ||
    fail "interactive ispell-buffer stopped at: ${stopped[*]}; velt check: $expected_words"
  # Emacs sends the save ('#') as the check ends; velt writes the file a
  # moment later on a loaded machine: up to 20 s for it.
  want_saved=$(grep -v 'Łódź' <<<"$expected_words")
  for ((t = 0; t < 100; t++)); do
    saved=$(grep -v '^#' "$VELT_PERSONAL" 2>/dev/null | cut -f1 | sort -u)
    [[ $saved == "$want_saved" ]] && break
    sleep 0.2
  done
  [[ $saved == "$want_saved" ]] && pass ||
    fail "interactive ispell-buffer saved"$'\n'"$saved"$'\n'"velt check:"$'\n'"$expected_words"$'\n'"$(screen)"
  tmux send-keys -t "$SESSION" C-x C-c
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
