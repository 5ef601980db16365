# The terminal harness of the interactive commands' tests: a temporary
# profile and folder, velt run in a tmux terminal of its own, keys sent and
# the screen read back. Sourced after VELT and DICTIONARY are set; the caller
# ends with the summary line of pass and fail.
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 77
fi

WORK=$(mktemp -d)
SOCKET=velt-test-$$
export VELT_INI=$WORK/profile/VELT.INI
export VELT_DICTIONARY=$DICTIONARY
unset NO_COLOR
export LC_ALL=C.UTF-8
mkdir -p "$WORK/profile" "$WORK/files"
cleanup() {
  tmux -L "$SOCKET" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
  echo "--- screen:"
  screen
  echo "---"
}

# A fresh profile: one user dictionary (two with "two").
profile() {
  rm -rf "$WORK/profile"
  mkdir -p "$WORK/profile"
  : >"$WORK/profile/user.tlx"
  : >"$WORK/profile/second.tlx"
  local files=user.tlx
  [[ ${1:-} == two ]] && files=user.tlx,second.tlx
  printf '[VELT User]\nUserLexPath=%s\nUserLexFiles=%s\n' \
    "$WORK/profile" "$files" >"$VELT_INI"
}

# Starts velt ARGS in a new terminal of COLS x ROWS, in $WORK/files, with
# ENVS before it; the exit status goes to $WORK/exit and the terminal modes
# after it to $WORK/stty. The shell ignores Ctrl-C, so that it outlives velt.
servers=0
start_velt() {
  tmux -L "$SOCKET" kill-server 2>/dev/null
  # A new server each time: one that is still shutting down refuses.
  servers=$((servers + 1))
  SOCKET=velt-test-$$-$servers
  rm -f "$WORK/exit" "$WORK/stty"
  tmux -L "$SOCKET" new-session -d -x "${COLS:-80}" -y "${ROWS:-24}" \
    "trap '' INT; cd '$WORK/files' && ${ENVS:-} '$VELT' $*; echo \$? >'$WORK/exit'; stty -a >'$WORK/stty' 2>&1; sleep 600"
}
screen() { tmux -L "$SOCKET" capture-pane -p 2>/dev/null; }
# Waits up to $2 seconds (default 10) until the screen shows the pattern.
wait_for() {
  local limit=$(((${2:-10}) * 10))
  for ((k = 0; k < limit; k++)); do
    screen | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
wait_exit() {
  for ((k = 0; k < ${1:-100}; k++)); do
    [[ -s $WORK/exit ]] && return 0
    sleep 0.1
  done
  return 1
}
# Sends key tokens one by one: tmux key names, or =text typed literally.
keys() {
  for token in "$@"; do
    if [[ $token == =* ]]; then
      tmux -L "$SOCKET" send-keys -l "${token#=}"
    else
      tmux -L "$SOCKET" send-keys "$token"
    fi
    # Escape must stand alone, or it reads as the start of a key sequence.
    [[ $token == Escape ]] && sleep 0.3
    sleep 0.1
  done
}
velt_pid() {
  local shell_pid
  shell_pid=$(tmux -L "$SOCKET" list-panes -F '#{pane_pid}' 2>/dev/null)
  pgrep -P "$shell_pid" -x velt
}
file_is() { # name, file, expected contents (printf format)
  printf "$3" >"$WORK/expected"
  if cmp -s "$WORK/expected" "$2"; then pass; else
    fail "$1: $2 holds '$(od -c "$2" 2>&1 | head -3)'"
  fi
}

summary() {
  echo "$passed passed, $failed failed"
  [[ $failed == 0 ]]
}
