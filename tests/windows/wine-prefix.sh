#!/usr/bin/env bash
# Makes a Wine prefix for Clavorin's Windows tests, once: Wine's first start, no desktop
# integration (menus, file associations), and the line fonts a Chinese Windows has in its Fonts
# folder, AR PL UMing standing in for SimSun (宋体, not on Debian) and Inconsolata for its ASCII;
# and beside it PREFIX.fonts.conf, a fontconfig set-up of no fonts, so that Wine adds none of the
# host's (wine-run.sh).
# Concurrent callers wait for the first.
#   wine-prefix.sh PREFIX
set -euo pipefail
prefix=$1
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.clavorin-ready" ] && exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$prefix"
wineboot --init >/dev/null 2>&1
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
for font in /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/inconsolata/Inconsolata.otf; do
    [ -f "$font" ] && cp "$font" "$fonts/"
done
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig/>\n' >"$prefix.fonts.conf"
wineserver -w
touch "$prefix/.clavorin-ready"
