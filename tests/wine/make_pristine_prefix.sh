#!/usr/bin/env bash
# Makes the Wine prefix that every test under Wine copies: DIR/pristine,
# booted once, with its own home folder DIR/home. A prefix made before by the
# same Wine is kept.
# Usage: make_pristine_prefix.sh DIR
set -euo pipefail
dir=$1
version=$(wine --version)
if [ -f "$dir/pristine/.made-by" ] && [ "$(cat "$dir/pristine/.made-by")" = "$version" ]; then exit 0; fi
rm -rf "$dir/pristine" "$dir/home" "$dir/tmp"
mkdir -p "$dir/home" "$dir/tmp"
export WINEPREFIX="$dir/pristine" WINEDEBUG=-all TMPDIR="$dir/tmp" HOME="$dir/home" \
       XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
       WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
echo "$version" >"$dir/pristine/.made-by"
