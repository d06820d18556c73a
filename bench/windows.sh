#!/usr/bin/env bash
# Start-up and memory of the Windows build under Wine, beside the floor built the same way (a bare Qt
# window of the program's shape, bench/floor.cpp), in a private X server without a window manager:
# both from a copy of the portable folder, in a Wine prefix of their own whose wineserver runs
# throughout, started in turn (bench_startup: from the start to the window mapped, the processor
# time by then, the resident memory a second later). Then the sizes of what a Windows user downloads.
#   bench/windows.sh BENCH_STARTUP WINDOWS-BUILD [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench_startup=${1:?usage: windows.sh BENCH_STARTUP WINDOWS-BUILD [RUNS]}
build=${2:?usage: windows.sh BENCH_STARTUP WINDOWS-BUILD [RUNS]}
runs=${3:-15}
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; WINEPREFIX=$work/wine wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

cp -a "$build/package/Clavorin" "$work/Clavorin"
cp "$build/bin/clavorin_bare_floor.exe" "$work/Clavorin/"
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
"$here/../tests/windows/wine-prefix.sh" "$WINEPREFIX"
export FONTCONFIG_FILE=$WINEPREFIX.fonts.conf LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
for exe in clavorin clavorin_bare_floor; do
    printf '#!/bin/sh\nexec wine %q\n' "$work/Clavorin/$exe.exe" >"$work/$exe"
    chmod +x "$work/$exe"
done

displayfile=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
for i in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$displayfile")"
# The server stays up between the runs, as on Windows the system does.
wineserver -p
"$bench_startup" "$work/clavorin" "$work/clavorin_bare_floor" "$runs"

echo
echo "what a Windows user downloads:"
for file in "$build"/package/Clavorin-*-setup-x64.exe "$build"/package/Clavorin-*-windows-x64.zip; do
    printf '  %-34s %5.1f MB\n' "$(basename "$file")" "$(stat -c %s "$file" | awk '{print $1 / 1e6}')"
done
printf '  %-34s %5.1f MB in %d files\n' "installed (the portable folder)" \
    "$(du -sb "$build/package/Clavorin" | awk '{print $1 / 1e6}')" "$(find "$build/package/Clavorin" -type f | wc -l)"
