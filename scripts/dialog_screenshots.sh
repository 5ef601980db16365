#!/bin/bash
# Pictures of the engine's dialogs in their main states, at 96 and 120 DPI,
# for doc/dialogs: the Windows build's dialog_gallery.exe runs under Wine on
# a virtual display and, at each state, names the dialog's rectangle in
# shot.txt; ImageMagick's import takes that part of the screen.
# Usage: scripts/dialog_screenshots.sh [win32 build folder] [output folder]
# Needs the Debian packages wine, xvfb and imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
inner=0
if [[ ${1:-} == --inner ]]; then  # run by itself inside the virtual display
  inner=$2
  shift 2
fi
build=$(cd "${1:-$root/build/win32}" && pwd)
out=${2:-$root/doc/dialogs}
mkdir -p "$out"
out=$(cd "$out" && pwd)
exe=$build/bin/dialog_gallery.exe
[[ -f $exe ]] || { echo "no $exe: build the Windows target dialog_gallery" >&2; exit 2; }
command -v import >/dev/null || { echo "ImageMagick's import is missing" >&2; exit 2; }
mkdir -p "$out"

shoot() {  # inside the virtual display: run the gallery, take each picture
  local dpi=$1 work
  work=$(mktemp -d)
  (cd "$work" && wine "$exe" >"$work/gallery.log" 2>&1) &
  local gallery=$! waited=0
  while kill -0 "$gallery" 2>/dev/null; do
    if [[ -f $work/shot.txt ]]; then
      read -r name x y w h <"$work/shot.txt"
      import -window root -crop "${w}x${h}+${x}+${y}" +repage \
        "$out/$name-$dpi.png"
      echo "dialog_screenshots: $out/$name-$dpi.png (${w}x${h})"
      rm -f "$work/shot.txt"
      waited=0
    fi
    sleep 0.2
    waited=$((waited + 1))
    if ((waited > 600)); then
      echo "dialog_screenshots: the gallery stopped answering" >&2
      kill "$gallery" || true
      return 1
    fi
  done
  wait "$gallery" || { cat "$work/gallery.log" >&2; return 1; }
  rm -rf "$work"
}
if ((inner)); then
  shoot "$inner"
  exit
fi

for dpi in 96 120; do
  export WINEPREFIX=$build/wineprefix-shots-$dpi WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
    </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
    /d 1024x768 /f </dev/null >/dev/null 2>&1
  wineserver -w
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi $dpi" \
    "${BASH_SOURCE[0]}" --inner "$dpi" "$build" "$out"
  wineserver -k 2>/dev/null || true
done
