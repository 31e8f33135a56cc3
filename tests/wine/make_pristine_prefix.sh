#!/usr/bin/env bash
# Makes the Wine prefix that every test under Wine copies: DIR/pristine,
# booted once, with its own home folder DIR/home. A prefix made before by the
# same Wine with the same settings is kept.
# Usage: make_pristine_prefix.sh DIR
set -euo pipefail
dir=$1
version="$(wine --version), its fonts, frames by Wine"
if [ -f "$dir/pristine/.made-by" ] && [ "$(cat "$dir/pristine/.made-by")" = "$version" ]; then exit 0; fi
rm -rf "$dir/pristine" "$dir/home" "$dir/tmp"
mkdir -p "$dir/home" "$dir/tmp"
export WINEPREFIX="$dir/pristine" WINEDEBUG=-all TMPDIR="$dir/tmp" HOME="$dir/home" \
       XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
       WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY
wineboot -i >/dev/null 2>&1
# Debian's Wine does not find its own fonts (the title bars' symbols, Tahoma,
# MS Sans Serif) where the package puts them; in the Windows fonts folder it
# does. Wine draws the windows' frames itself, as Windows does.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
wineserver -w
echo "$version" >"$dir/pristine/.made-by"
