#!/usr/bin/env bash
# The velt tool with the library's profile: checking with the shared session
# the profile configures, config get/set/unset/list/path, lang list/use,
# --lang, the profile forms of dict, and what a run leaves in the profile.
# Every case has its own profile in a temporary directory; the user's real
# one is never read. Usage: velt_config_test.sh VELT DICTDIR
# (DICTDIR holds veltam2.clx and the other languages' built files.)
set -u
VELT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
DIR=$(cd "$2" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK
unset XDG_CONFIG_HOME VELT_DEBUG_LOG
export VELT_DICTIONARY=$DIR/veltam2.clx
source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
skipped=0
skip() { echo "SKIP: $1"; skipped=$((skipped + 1)); }

# A new, empty profile for the next cases.
profile_n=0
new_profile() {
  profile_n=$((profile_n + 1))
  export VELT_INI=$WORK/profile$profile_n/VELT.INI
}

# same NAME EXPECTED ACTUAL
same() {
  if [[ $2 == "$3" ]]; then pass; else fail "$1: expected [$2], got [$3]"; fi
}

# check_text TEXT ARGS...: velt check's standard output for the text.
check_text() {
  local text=$1
  shift
  printf '%s\n' "$text" | "$VELT" check "$@" 2>/dev/null
}

# The key's value in the profile file itself, as the library wrote it.
stored() { sed -n "s/^$1=//p" "$VELT_INI"; }

mkdir -p "$WORK/dicts" "$WORK/user"
printf 'zebra\napple\nmango\n' >"$WORK/small.txt"
"$VELT" compress -q -o "$WORK/dicts/small.clx" "$WORK/small.txt" ||
  fail "compress the test dictionary"
"$VELT" dict create "$WORK/user/mine.tlx" && "$VELT" dict add "$WORK/user/mine.tlx" qwerty ||
  fail "make the test user dictionary"

# --- an empty profile ---------------------------------------------------------
# The profile's defaults differ from a new session's (-d): doubled words,
# capitalisation and split suggestions are reported, words without letters
# are not ignored. TEXT | with the empty profile | with -d.
new_profile
while IFS='|' read -r text with_profile with_d; do
  same "empty profile: $text" "$with_profile" "$(check_text "$text")"
  same "-d: $text" "$with_d" "$(check_text "$text" -d "$DIR/veltam2.clx")"
done <<'EOF'
see the the cat|<stdin>:1:9: the: doubled word|
monday|<stdin>:1:1: monday: capitalization -> Monday|<stdin>:1:1: monday: misspelled -> Monday, Mondays, money
1234||
Wrold|<stdin>:1:1: Wrold: misspelled -> World, Rolled, Wrote|<stdin>:1:1: Wrold: misspelled -> World, Rolled, Wrote
EOF
# Numbers are no prose to velt check; with the filter off the engine sees
# them, and the profile's IgnoreNonAlphaWords=0 reports them.
same "empty profile: a number with --no-filter" "<stdin>:1:1: 1234: misspelled" \
  "$(check_text 1234 --no-filter)"
same "-d: a number with --no-filter" "" \
  "$(check_text 1234 --no-filter -d "$DIR/veltam2.clx")"
expect "empty profile uses the built-in dictionary" 0 \
  '^main dictionaries: none in the profile; velt checks with .*veltam2.clx$' "$VELT" lang list
expect "empty profile: every key at its default" 0 '' \
  bash -c "! '$VELT' config list | grep -v \$'\t(default)' | grep -vE '^DialogOrigin[XY]=0$'"
out=$("$VELT" config list)
for line in 'IgnoreCappedWords=0' 'CaseSensitive=1' 'ReportDoubledWords=1' \
  'IgnoreNonAlphaWords=0' 'AllowAccentedCaps=1' 'MinSuggestDepth=50' \
  'AutoCorrect=1' 'StringTableName=English' 'MainLexFiles='; do
  grep -qxF "$line"$'\t(default)' <<<"$out" && pass || fail "default line $line missing in: $out"
done
# --no-builtin: the profile names no main dictionary and none is added.
same "--no-builtin with an empty profile" "<stdin>:1:1: apple: misspelled" \
  "$(check_text apple --no-builtin -n 0)"

# --- where the profile is ------------------------------------------------------
# --ini, then $VELT_INI, then $XDG_CONFIG_HOME/velt/VELT.INI (absolute only),
# then ~/.config/velt/VELT.INI.
while IFS='|' read -r name env expected; do
  out=$(env -u VELT_INI -u XDG_CONFIG_HOME HOME=$WORK/home $env "$VELT" config path)
  same "profile location: $name" "$expected" "$out"
done <<EOF
home|HOME=$WORK/home|$WORK/home/.config/velt/VELT.INI
xdg|XDG_CONFIG_HOME=$WORK/xdg|$WORK/xdg/velt/VELT.INI
relative xdg|XDG_CONFIG_HOME=rel|$WORK/home/.config/velt/VELT.INI
VELT_INI|VELT_INI=$WORK/v.ini XDG_CONFIG_HOME=$WORK/xdg|$WORK/v.ini
EOF
same "profile location: --ini" "$WORK/i.ini" \
  "$(VELT_INI=$WORK/v.ini "$VELT" --ini "$WORK/i.ini" config path)"
"$VELT" --ini "$WORK/i.ini" config set IgnoreCappedWords 1
same "--ini profile used by check" "" "$(printf 'Wrold\n' | "$VELT" --ini "$WORK/i.ini" check)"
[[ ! -e $WORK/v.ini ]] && pass || fail "--ini still wrote \$VELT_INI"

# --- a profile naming dictionaries --------------------------------------------
new_profile
"$VELT" config set MainLexPath "$WORK/dicts"
"$VELT" config set MainLexFiles small.clx
"$VELT" config set UserLexPath "$WORK/user"
"$VELT" config set UserLexFiles mine.tlx
# Only the profile's dictionaries: "world" is not in small.clx, and the
# built-in dictionary is not added.
same "profile dictionaries used" "<stdin>:1:26: world: misspelled" \
  "$(check_text 'zebra apple qwerty mango world' -n 0)"
same "suggest uses them" "appel -> apple" "$("$VELT" suggest -n 1 appel)"
same "loaded lists completed with their paths" \
  "main dictionaries: $WORK/dicts/small.clx" "$("$VELT" lang list | tail -1)"
# UserLexPath absent: user names are completed with MainLexPath.
"$VELT" config unset UserLexPath
cp "$WORK/user/mine.tlx" "$WORK/dicts/mine.tlx"
same "UserLexPath defaults to MainLexPath" "" "$(check_text 'qwerty zebra')"
same "config get UserLexPath shows the default" "$WORK/dicts" "$("$VELT" config get UserLexPath)"
"$VELT" config set UserLexPath "$WORK/user"

# A listed dictionary that is missing: one line on standard error for each,
# and checking goes on with the others.
"$VELT" config set MainLexFiles small.clx,nothere.clx
"$VELT" config set UserLexFiles "gone.tlx,mine.tlx"
out=$(printf 'zebra qwerty world\n' | "$VELT" check -n 0 2>"$WORK/err")
rc=$?
same "missing dictionaries: checking goes on" "1 <stdin>:1:14: world: misspelled" "$rc $out"
same "missing dictionaries: one stderr line each" \
  "velt: Error opening dictionary file $WORK/user/gone.tlx
velt: Error opening dictionary file $WORK/dicts/nothere.clx" "$(cat "$WORK/err")"

# --- what a run leaves in the profile ------------------------------------------
new_profile
check_text warm >/dev/null
# A run that changes no setting leaves a new profile unwritten.
[[ ! -e $VELT_INI ]] && pass || fail "a plain check wrote the profile: $(cat "$VELT_INI")"
"$VELT" config set HelpFile "$WORK/help" # a profile to compare against
cp "$VELT_INI" "$WORK/before.ini"
same "--set honoured" "" "$(check_text Wrold --set IgnoreCappedWords=1 --set CaseSensitive=0)"
cmp -s "$WORK/before.ini" "$VELT_INI" && pass || fail "--set changed the profile: $(diff "$WORK/before.ini" "$VELT_INI")"
same "--set was for one run" "<stdin>:1:1: Wrold: misspelled" "$(check_text Wrold -n 0)"
printf 'Wrold\n' | "$VELT" -a --set IgnoreCappedWords=1 >/dev/null
printf 'Wrold\n' | "$VELT" suggest --set IgnoreCappedWords=1 Wrold >/dev/null
cmp -s "$WORK/before.ini" "$VELT_INI" && pass || fail "-a or suggest with --set changed the profile"

# config set of an option: stored and honoured by the next check.
expect "config set IgnoreCappedWords" 0 '' "$VELT" config set IgnoreCappedWords 1
same "stored in the profile" "1" "$(stored IgnoreCappedWords)"
same "config get" "1" "$("$VELT" config get IgnoreCappedWords)"
same "honoured by check" "" "$(check_text Wrold)"
expect "no longer the default" 0 '^IgnoreCappedWords=1$' "$VELT" config list
# A run that turns it off with --set leaves it on.
check_text Wrold --set IgnoreCappedWords=0 >/dev/null
same "kept after a --set run" "1" "$(stored IgnoreCappedWords)"
expect "config unset" 0 '' "$VELT" config unset IgnoreCappedWords
same "unset: the default again" "<stdin>:1:1: Wrold: misspelled" "$(check_text Wrold -n 0)"
expect "unset: listed as default" 0 $'^IgnoreCappedWords=0\t\\(default\\)$' "$VELT" config list

# MinSuggestDepth: the profile keeps what was given, 1..100 is in effect.
expect "config set MinSuggestDepth 500" 0 'stored as 500; 100 is in effect' \
  "$VELT" config set MinSuggestDepth 500
same "MinSuggestDepth stored" "500" "$(stored MinSuggestDepth)"
same "config get MinSuggestDepth" "500" "$("$VELT" config get MinSuggestDepth)"
expect "MinSuggestDepth in effect" 0 $'^MinSuggestDepth=500\t\\(in effect: 100\\)$' "$VELT" config list
"$VELT" config set MinSuggestDepth 30
expect "MinSuggestDepth within range" 0 '^MinSuggestDepth=30$' "$VELT" config list

# Accepted values: KEY | VALUE | what config get gives back.
while IFS='|' read -r key value expected; do
  expect "config set $key $value" 0 '' "$VELT" config set "$key" "$value"
  same "config get $key" "$expected" "$("$VELT" config get "$key")"
done <<'EOF'
CaseSensitive|0|0
casesensitive|1|1
MinSuggestDepth|+7|7
br.SplitWords|1|1
AM.MainLexFiles|veltam.tlx,veltam2.clx,extra.clx|veltam.tlx,veltam2.clx,extra.clx
fr.InstallationTestFile|veltfr2.clx|veltfr2.clx
StringTableName|Deutsch|Deutsch
DialogOriginX|-5|-5
FontBold|1|1
HelpFile|/usr/share/velt/velt.hlp|/usr/share/velt/velt.hlp
DebugFile||
EOF
same "DialogOriginY kept" "0" "$("$VELT" config get DialogOriginY)"
same "per-language key spelt as the library does" "veltam.tlx,veltam2.clx,extra.clx" "$(stored am.MainLexFiles)"
expect "stored per-language keys listed" 0 '^br\.SplitWords=1$' "$VELT" config list
expect "list --all lists every language's keys" 0 $'^sw\\.AllowAccentedCaps=1\t\\(default\\)$' \
  "$VELT" config list --all
same "list --all: five keys for each of the 20 codes" "100" \
  "$("$VELT" config list --all | grep -cE '^[a-z]{2}\.')"

# Refused: unknown keys, values that are not numbers for number keys,
# values the library could not keep. The profile is unchanged after all.
cp "$VELT_INI" "$WORK/before.ini"
long1024=$(printf 'a%.0s' {1..1024})
long81=$(printf 'b%.0s' {1..81})
while IFS='|' read -r name pattern args; do
  eval "set -- $args"
  expect "refused: $name" 2 "$pattern" "$VELT" config "$@"
done <<EOF
unknown key|unknown key 'NoSuchKey'|set NoSuchKey 1
unknown key get|unknown key|get NoSuchKey
unknown key unset|unknown key|unset NoSuchKey
not a language code|unknown key 'xx.SplitWords'|set xx.SplitWords 1
not a language key|unknown key|set br.NoSuchKey 1
option not a number|CaseSensitive takes 0 or 1, not 'yes'|set CaseSensitive yes
option out of range|takes 0 or 1|set IgnoreCappedWords 2
number with letters|MinSuggestDepth takes a whole number|set MinSuggestDepth 12abc
number empty|takes a whole number|set AutoCorrect ''
number with blanks|takes a whole number|set FontBold ' 1'
16-bit setter|from -32768 to 32767|set MinSuggestDepth 40000
32-bit key|from -2147483648 to 2147483647|set FontBold 2147483648
list too long|at most 1023 characters|set MainLexFiles $long1024
language list too long|at most 80 characters|set br.MainLexFiles $long81
line break|cannot hold a line break|set DebugFile \$'a\nb'
absence marker|marks an absent value|set HelpFile '!!(***)!!'
missing value|wrong arguments|set CaseSensitive
unknown verb|unknown command 'frob'|frob
EOF
cmp -s "$WORK/before.ini" "$VELT_INI" && pass || fail "a refused value changed the profile"

# A profile that cannot be written is an error, not silence.
mkdir -p "$WORK/ro-dir/VELT.INI"
expect "unwritable profile" 2 'cannot write IgnoreCappedWords' \
  env VELT_INI="$WORK/ro-dir/VELT.INI" "$VELT" config set IgnoreCappedWords 1
# A profile in a directory that does not exist yet: it is made.
expect "profile directory made" 0 '' \
  env VELT_INI="$WORK/new/deeper/VELT.INI" "$VELT" config set SplitWords 1
same "written there" "1" "$(sed -n 's/^SplitWords=//p' "$WORK/new/deeper/VELT.INI")"

# --- concurrent writers -----------------------------------------------------------
# Two velt processes setting different keys at once: both values stay. And a
# long run (an editor's velt -a) that loaded the options before another
# process changed one must not write its old value back when it ends.
new_profile
lost=0
for round in $(seq 1 20); do
  rm -f "$VELT_INI"
  "$VELT" config set IgnoreCappedWords 1 &
  "$VELT" config set MinSuggestDepth 7 &
  "$VELT" config set br.SplitWords 1 &
  "$VELT" config set MainLexPath "$WORK/dicts" &
  wait
  [[ $(stored IgnoreCappedWords) == 1 && $(stored MinSuggestDepth) == 7 &&
    $(stored br.SplitWords) == 1 && $(stored MainLexPath) == "$WORK/dicts" ]] ||
    lost=$((lost + 1))
done
same "concurrent config set: rounds that lost a key" 0 "$lost"

rm -f "$VELT_INI"
mkfifo "$WORK/pipe-in"
"$VELT" -a <"$WORK/pipe-in" >"$WORK/pipe-out" 2>&1 &
pipe_pid=$!
exec 3>"$WORK/pipe-in"
for _ in $(seq 1 100); do
  grep -q 'but really VELT' "$WORK/pipe-out" 2>/dev/null && break
  sleep 0.05
done
"$VELT" config set IgnoreCappedWords 1
"$VELT" config set CaseSensitive 0
exec 3>&-
wait "$pipe_pid"
same "a long run keeps what another process stored" "1 0" \
  "$(stored IgnoreCappedWords) $(stored CaseSensitive)"

# --- --lang ---------------------------------------------------------------------
new_profile
"$VELT" config set UserLexPath "$WORK/user"
"$VELT" config set UserLexFiles mine.tlx
if [[ -f $DIR/veltbr2.clx ]]; then
  same "--lang br before the command" "<stdin>:1:8: color: misspelled" \
    "$(printf 'colour color\n' | "$VELT" --lang br check -n 0)"
  same "--lang br as a check option" "<stdin>:1:8: color: misspelled" \
    "$(check_text 'colour color' --lang br -n 0)"
  same "--lang keeps the profile's user dictionary" "" "$(check_text 'colour qwerty' --lang br)"
  same "--lang with -l" "color" "$(printf 'colour color\n' | "$VELT" -l --lang=br)"
  same "--lang with -a" "& color 3 7: colour, colours, col or" \
    "$(printf 'colour color\n' | "$VELT" --lang BR -a --suggestions 3 | sed -n 3p)"
  same "--lang with suggest" "favourit -> favourite" "$("$VELT" --lang br suggest -n 1 favourit)"
  same "--lang was for one run" "<stdin>:1:1: colour: misspelled" "$(check_text colour -n 0)"
  same "--lang left the profile alone" "" "$(stored MainLexFiles)$(stored MainLexPath)$(stored SplitWords)"
  # Completed with MainLexPath when it is set: the language is not there.
  VELT_INI_SAVED=$VELT_INI
  new_profile
  "$VELT" config set MainLexPath "$WORK/dicts"
  expect "--lang looks in MainLexPath" 2 "British English \\(br\\) is not installed: $WORK/dicts/veltbr2.clx not found" \
    "$VELT" --lang br check </dev/null
  export VELT_INI=$VELT_INI_SAVED
else
  skip "--lang br: veltbr2.clx was not built"
fi
if [[ -f $DIR/veltfr2.clx ]]; then
  # French splits contracted words: one of the language's three options.
  same "--lang fr sets the language's options" "" "$(check_text "l'homme est ici" --lang fr)"
  same "without it the word is one" "<stdin>:1:1: l'homme: misspelled" \
    "$(check_text "l'homme" -d "$DIR/veltfr2.clx" -n 0)"
else
  skip "--lang fr: veltfr2.clx was not built"
fi
expect "--lang unknown code" 2 "unknown language 'zz'" "$VELT" --lang zz check
expect "--lang not installed" 2 'American English Medical \(ma\) is not installed: .*veltma2.clx not found' \
  "$VELT" check --lang ma
expect "--lang with -d" 2 'cannot be combined' "$VELT" check --lang am -d "$DIR/veltam2.clx"
expect "--lang for a command that does not check" 2 '--lang applies to check' "$VELT" --lang am config list
expect "--lang without a code" 2 '--lang needs a value' "$VELT" --lang

# --- lang list and lang use -------------------------------------------------------
new_profile
out=$("$VELT" lang list)
same "lang list: 20 entries" 20 "$(grep -cE '^[ *] [a-z]{2} +(yes|no) ' <<<"$out")"
grep -qE '^  am +yes +American English +veltam\.tlx,veltam2\.clx$' <<<"$out" && pass ||
  fail "lang list: am installed: $out"
grep -qE '^  ma +no +American English Medical ' <<<"$out" && pass || fail "lang list: ma not installed: $out"
grep -q '^\*' <<<"$out" && fail "lang list: preselected with an empty MainLexPath: $out" || pass
grep -qxF "language files from: $DIR" <<<"$out" && pass || fail "lang list: directory: $out"
# The American configuration: preselected.
"$VELT" config set MainLexPath "$DIR"
"$VELT" config set MainLexFiles veltam.tlx,veltam2.clx
expect "lang list: am preselected" 0 '^\* am +yes' "$VELT" lang list
if [[ -f $DIR/veltbr2.clx ]]; then
  new_profile
  expect "lang use br" 0 '^British English \(br\): veltbr\.tlx,veltbr2\.clx$' "$VELT" lang use br
  same "lang use: files and path stored" "veltbr.tlx,veltbr2.clx $DIR 0 0 1" \
    "$(stored MainLexFiles) $(stored MainLexPath) $(stored SplitContractedWords) $(stored SplitWords) $(stored AllowAccentedCaps)"
  same "lang use: later runs check British English" "<stdin>:1:8: color: misspelled" \
    "$(check_text 'colour color' -n 0)"
  expect "lang use: preselected" 0 '^\* br +yes' "$VELT" lang list
else
  skip "lang use br: veltbr2.clx was not built"
fi
expect "lang use unknown" 2 "unknown language 'zz'" "$VELT" lang use zz
expect "lang use not installed" 2 'is not installed' "$VELT" lang use ma
expect "lang bad verb" 2 'usage: velt lang' "$VELT" lang frob

# --- dict on the profile's user dictionaries ------------------------------------
new_profile
expect "dict list without user dictionaries" 0 'names no user dictionary' "$VELT" dict list
expect "dict add without user dictionaries" 2 'names no user dictionary' "$VELT" dict add blorft
"$VELT" dict create "$WORK/user/a.tlx"
"$VELT" dict create "$WORK/user/b.tlx"
"$VELT" config set UserLexPath "$WORK/user"
"$VELT" config set UserLexFiles a.tlx,b.tlx
expect "dict add words" 0 '' "$VELT" dict add blorft snarfle
same "added to the first" "blorft	i
snarfle	i" "$("$VELT" dict list "$WORK/user/a.tlx")"
same "checked with them" "" "$(check_text 'blorft snarfle')"
same "dict list marks the selected one" "* $WORK/user/a.tlx
  $WORK/user/b.tlx" "$("$VELT" dict list)"
expect "dict select" 0 '' "$VELT" dict select b.tlx
same "LastSelectedLex stored" "$WORK/user/b.tlx" "$(stored LastSelectedLex)"
"$VELT" dict add zyzzyx
same "added to the selected one" "zyzzyx	i" "$("$VELT" dict words)"
same "not to the first" "blorft	i
snarfle	i" "$("$VELT" dict words "$WORK/user/a.tlx")"
expect "dict add --action" 0 '' "$VELT" dict add --action a teh the
same "change action used" "<stdin>:1:1: teh: auto change -> the" "$(check_text teh)"
expect "dict add --action needs OTHER" 2 'takes WORD OTHER' "$VELT" dict add --action a teh
expect "dict add bad action" 2 "unknown action 'x'" "$VELT" dict add --action x teh
expect "dict remove" 0 '' "$VELT" dict remove zyzzyx
expect "dict remove missing" 1 "zyzzyx: not in $WORK/user/b.tlx" "$VELT" dict remove zyzzyx
expect "dict select not listed" 2 'not an open user dictionary' "$VELT" dict select "$WORK/user/mine.tlx"
# A word that names a file here needs "--"; the file form is unchanged.
mkdir -p "$WORK/cwd" && touch "$WORK/cwd/wordfile"
(cd "$WORK/cwd" && "$VELT" dict add -- wordfile) && pass || fail "dict add -- wordfile"
grep -q '^wordfile' "$WORK/user/b.tlx" && pass || fail "dict add --: not in the selected dictionary"
[[ ! -s $WORK/cwd/wordfile ]] && pass || fail "dict add -- wrote the file of that name"
expect "dict add FILE form unchanged" 0 '' "$VELT" dict add "$WORK/user/mine.tlx" grault
grep -q '^grault' "$WORK/user/mine.tlx" && pass || fail "dict add FILE WORD"
# A selected dictionary that is no longer listed: the first one, with a note.
"$VELT" config set UserLexFiles a.tlx
expect "stale LastSelectedLex" 0 "LastSelectedLex $WORK/user/b.tlx is not an open user dictionary; using $WORK/user/a.tlx" \
  "$VELT" dict add corge
# The ispell pipe adds to the selected dictionary too.
printf '*glorp\n' | "$VELT" -a >/dev/null
grep -q '^glorp' "$WORK/user/a.tlx" && pass || fail "-a did not add to the profile's user dictionary"
[[ ! -e $WORK/.velt.tlx ]] && pass || fail "-a wrote ~/.velt.tlx although the profile has a user dictionary"

echo "$passed passed, $failed failed, $skipped skipped"
[[ $failed -eq 0 ]]
