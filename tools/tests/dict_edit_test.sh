#!/bin/bash
# velt dict edit driven through a real terminal (tmux): words added with
# their actions and other words, entries changed and deleted, import and
# export, search and scrolling, dictionaries created with a language, added
# and taken off the profile's list.
# Usage: dict_edit_test.sh VELT DICTIONARY
set -u
VELT=$1
DICTIONARY=$2

source "$(dirname "${BASH_SOURCE[0]}")/tmux_harness.sh"

start() { start_velt dict edit "$@"; }
tab=$'\t'
tlx_has() { # name, file, exact line (.tlx lines end in CR LF)
  if tr -d '\r' <"$2" | LC_ALL=C grep -qxF -- "$3"; then pass; else
    fail "$1: no line '$3' in $(tr -d '\r' <"$2" | head -5)"
  fi
}
# An ignored word: a file without a header lists it bare.
tlx_has_word() { # name, file, word
  if tr -d '\r' <"$2" | LC_ALL=C grep -qxE -e "$3(${tab}i)?"; then pass; else
    fail "$1: no entry $3 in $(tr -d '\r' <"$2" | head -5)"
  fi
}
tlx_lacks() {
  if LC_ALL=C grep -qF -- "$3" "$2"; then fail "$1: '$3' still in $2"; else pass; fi
}
user_files() { grep '^UserLexFiles=' "$VELT_INI" | cut -d= -f2-; }

# --- Words: add with action and other word, change, delete ---------------
profile
start
wait_for 'Files: user.tlx' || fail "the profile's dictionary is not listed"
keys a =teh Enter a =the Enter
wait_for 'Added teh' || fail "add: no confirmation"
tlx_has "add with action" "$WORK/profile/user.tlx" "teh${tab}athe"
keys a =zorbly Enter Enter
wait_for 'Added zorbly' || fail "add ignore: no confirmation"
tlx_has "add ignored word" "$WORK/profile/user.tlx" "zorbly${tab}i"
keys Home c A Enter
sleep 0.3
tlx_has "change action" "$WORK/profile/user.tlx" "teh${tab}Athe"
keys o C-u =tea Enter
sleep 0.3
tlx_has "change other word" "$WORK/profile/user.tlx" "teh${tab}Atea"
tlx_lacks "changed entry is not doubled" "$WORK/profile/user.tlx" "teh${tab}Athe"
keys / =ZORB Enter
wait_for '(2/2)' || fail "search did not select zorbly"
keys d y
wait_for 'Deleted zorbly' || fail "delete: no confirmation"
tlx_lacks "delete" "$WORK/profile/user.tlx" "zorbly"
keys q
wait_exit || fail "q did not quit"
[[ $(cat "$WORK/exit") == 0 ]] && pass || fail "exit status $(cat "$WORK/exit")"

# --- Import and export ------------------------------------------------------
profile
printf 'word-list\n# note to skip\n; another\ncaf\xc3\xa9\n' >"$WORK/files/list.txt"
start
wait_for 'Files: user.tlx'
keys i "=$WORK/files/list.txt" Enter
wait_for 'Imported 3 words' || fail "import: wrong count"
for word in word list café; do
  tlx_has_word "import $word" "$WORK/profile/user.tlx" \
    "$(printf '%s' "$word" | iconv -f UTF-8 -t WINDOWS-1252)"
done
tlx_lacks "import skips comments" "$WORK/profile/user.tlx" "note"
keys a =teh Enter a =the Enter
keys e C-u "=$WORK/files/out.txt" Enter
wait_for 'Exported' || fail "export: no confirmation"
tlx_has "export with action" "$WORK/files/out.txt" "teh${tab}athe"
tlx_has "export in UTF-8" "$WORK/files/out.txt" "café${tab}i"
keys e C-u "=$WORK/files/out.txt" Enter
wait_for 'exists. Replace' || fail "export: no question before replacing"
keys n q
wait_exit

# --- Scrolling through a long list ------------------------------------------
profile
for ((k = 100; k < 200; k++)); do echo "w$k"; done >"$WORK/files/many.txt"
start
keys i "=$WORK/files/many.txt" Enter
wait_for 'Imported 100 words' 20 || fail "import of 100 words"
keys End
wait_for '(100/100)' || fail "End did not reach the last word"
screen | grep -q '^w199' && pass || fail "the last word is not shown"
keys PageUp
screen | grep -q '^w199' && fail "PageUp did not scroll" || pass
keys q
wait_exit

# --- Dictionaries: new with a language, added, taken off the list ----------
profile
start
wait_for 'Files: user.tlx'
keys N =fresh Enter C-u =br Enter
wait_for 'British English' || fail "new dictionary: language not shown"
if [[ -f $WORK/profile/fresh.tlx ]] && grep -q '^#LID 25202' "$WORK/profile/fresh.tlx"; then
  pass
else fail "new dictionary: no file with the British English id"; fi
[[ $(user_files) == *user.tlx,*fresh.tlx ]] && pass ||
  fail "new dictionary not in the profile: $(user_files)"
keys X y
wait_for 'taken off the list' || fail "remove: no confirmation"
[[ $(user_files) != *fresh* && -f $WORK/profile/fresh.tlx ]] && pass ||
  fail "remove: list $(user_files)"
keys F "=$WORK/profile/second.tlx" Enter
wait_for 'second.tlx' || fail "add file: not listed"
[[ $(user_files) == *second.tlx ]] && pass || fail "add file: $(user_files)"
keys F "=$DICTIONARY" Enter
wait_for 'is not a user dictionary' || fail "a .clx was accepted"
[[ $(user_files) != *.clx* ]] && pass || fail "the .clx entered the list"
keys q
wait_exit

# --- A dictionary named on the command line stays out of the profile -------
profile
: >"$WORK/files/own.tlx"
start own.tlx
wait_for 'own.tlx' || fail "named dictionary not selected"
keys a =qqq Enter Enter
sleep 0.3
tlx_has_word "named dictionary edited" "$WORK/files/own.tlx" qqq
keys N =extra Enter C-u =am Enter
wait_for 'Created' || fail "new beside a named dictionary"
[[ $(user_files) != *own.tlx* ]] && pass ||
  fail "the named dictionary entered the profile: $(user_files)"
keys q
wait_exit

# --- Not a terminal; Ctrl-C restores the terminal ----------------------------
profile
"$VELT" dict edit </dev/null >"$WORK/out" 2>&1
status=$?
[[ $status == 2 ]] && grep -q terminal "$WORK/out" && pass ||
  fail "not a terminal: $status $(cat "$WORK/out")"
start
wait_for 'Files: user.tlx'
keys C-c
wait_exit || fail "Ctrl-C did not end it"
[[ $(cat "$WORK/exit") == 130 ]] && pass || fail "Ctrl-C status $(cat "$WORK/exit")"
grep -qw icanon "$WORK/stty" && ! grep -q -- '-icanon' "$WORK/stty" && pass ||
  fail "terminal not restored"

summary
