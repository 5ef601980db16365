#!/usr/bin/env bash
# enchant_velt.so as Enchant's clients see it: Enchant's own tools
# (enchant-lsmod-2, enchant-2 -l and -a) and Python's enchant module, with
# an ordering that puts velt first. Their answers must be velt's own.
# Enchant loads providers from its installed folder only, so the test runs
# in a private mount namespace where a folder holding the built provider
# and copies of the system's providers is mounted over that folder; the
# system itself is not touched.
# Usage: enchant_clients_test.sh PROVIDER VELT DICTIONARY_DIR ENCHANT_DIR SRCDIR
# Exits 77 (skipped) when the provider was not built or Enchant's tools or
# a mount namespace are not available.
set -uo pipefail

provider=$1 velt=$2 dictionaries=$3 enchant_dir=$4 src=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
  echo "SKIP: $*"
  exit 77
}
[[ -n $provider && -f $provider ]] ||
  skip "enchant_velt.so was not built (install libenchant-2-dev), or is sanitized"
for tool in enchant-2 enchant-lsmod-2; do
  command -v "$tool" >/dev/null || skip "$tool is missing (install enchant-2)"
done
[[ -d $enchant_dir ]] || skip "no Enchant provider folder $enchant_dir"
if ((EUID == 0)); then
  namespace=(unshare -m)
else
  namespace=(unshare -r -m)
fi
"${namespace[@]}" true 2>/dev/null || skip "no private mount namespace here"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/providers" "$work/config" "$work/home"
cp "$enchant_dir"/*.so "$work/providers/" 2>/dev/null
cp "$provider" "$work/providers/enchant_velt.so"
printf '%s\n' "en_US:velt,hunspell,aspell" "en_GB:velt,hunspell,aspell" \
  "*:velt,hunspell,aspell" >"$work/config/enchant.ordering"
export ENCHANT_CONFIG_DIR=$work/config VELT_DICTIONARY_DIR=$dictionaries
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config

# Runs a command with the built provider in Enchant's folder.
with_provider() {
  "${namespace[@]}" bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
    mount "$work/providers" "$enchant_dir" "$@"
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The provider is listed, offers every built dictionary under its tag, and
# the ordering gives en_US to it.
lsmod=$(with_provider enchant-lsmod-2)
grep -qx 'velt (VELT Provider)' <<<"$lsmod" || fail "lsmod: [$lsmod]"
[[ $(with_provider enchant-lsmod-2 -lang en_US) == "en_US (velt)" ]] ||
  fail "en_US is not velt's: $(with_provider enchant-lsmod-2 -lang en_US)"
dicts=$(with_provider enchant-lsmod-2 -list-dicts)
declare -A tags=([am]=en_US [br]=en_GB [fr]=fr_FR [ge]=de_DE [sp]=es_ES
  [it]=it_IT [du]=nl_NL [da]=da_DK [sw]=sv_SE [nb]=nb_NO [no]=nn_NO
  [pb]=pt_BR [po]=pt_PT [sc]=ca_ES [fi]=fi_FI)
offered=0
for code in "${!tags[@]}"; do
  tag=${tags[$code]}
  if [[ -f $dictionaries/velt${code}2.clx ]]; then
    offered=$((offered + 1))
    # en_US and en_GB may be listed under another provider that has them
    # too; -lang says whose they are under the ordering.
    [[ $(with_provider enchant-lsmod-2 -lang "$tag") == "$tag (velt)" ]] ||
      fail "$tag is not offered by velt"
  elif grep -qx "$tag (velt)" <<<"$dicts"; then
    fail "$tag listed without velt${code}2.clx"
  fi
done
((offered >= 1)) || fail "no dictionary offered"
if [[ -f $dictionaries/veltfr2.clx ]]; then
  grep -qx 'fr_CA (velt)' <<<"$dicts" || fail "fr_CA is not listed"
fi

# enchant-2 -l lists what velt check reports, in order.
letter=$src/examples/letter.txt
expected=$("$velt" check -d "$dictionaries/veltam.tlx" \
  -d "$dictionaries/veltam2.clx" "$letter" | sed -E 's/^[^:]*:[0-9]+:[0-9]+: ([^:]+):.*/\1/')
got=$(with_provider enchant-2 -l -d en_US <"$letter")
[[ -n $expected && $got == "$expected" ]] ||
  fail "enchant-2 -l gave [$got], velt check [$expected]"

# enchant-2 -a answers as velt -a with the language's files, line for line
# (suggestions included); the closing blank lines may differ.
trim() { sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
want=$("$velt" -a --suggestions 10 -d "$dictionaries/veltam.tlx" \
  -d "$dictionaries/veltam2.clx" <"$letter" | tail -n +2 | trim)
have=$(with_provider enchant-2 -a -d en_US <"$letter" | tail -n +2 | trim)
[[ -n $want && $have == "$want" ]] ||
  fail "enchant-2 -a differs from velt -a: $(diff <(echo "$want") <(echo "$have") | head)"

# A word outside Windows-1252 is not checkable ("#": no answer), neither
# accepted nor mangled into suggestions; accented Windows-1252 words work.
pipe=$(printf 'caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac cafe\n' |
  with_provider enchant-2 -a -d en_US | tail -n +2)
expect_pipe=$(printf '*\n# \xe6\x97\xa5\xe6\x9c\xac 5\n& cafe 10 8: caf\xc3\xa9,')
[[ $pipe == "$expect_pipe"* ]] || fail "enchant-2 -a on accents: [$pipe]"

# A second client: Python's enchant module, with the personal and session
# word lists.
# Debian's python3-enchant belongs to Debian's interpreter.
python=/usr/bin/python3
[[ -x $python ]] || python=python3
if "$python" -c 'import enchant' 2>/dev/null; then
  if ! with_provider "$python" "$here/python_enchant_client.py" \
    "$work/config/velt/en_US.tlx" "$velt"; then
    fail "python enchant client"
  fi
else
  fail "python3-enchant is missing (scripts/install-deps.sh installs it)"
fi

if ((failures)); then
  echo "enchant_clients_test: $failures failure(s)"
  exit 1
fi
echo "enchant_clients_test: Enchant's tools and Python's enchant agree with velt"
