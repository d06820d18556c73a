#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, as CTest's emulator for the Windows build: in the
# build's own Wine prefix (made at the first run: Wine's first start, and the line fonts of a
# Chinese Windows, SimSun's stand-in AR PL UMing and Inconsolata, in its Fonts folder), with the
# DLLs of the Windows Qt, ICU and compiler runtime on its PATH, in a Chinese locale (code page 936)
# where the system has one.
#   wine-run.sh PROGRAM [ARGUMENTS...]
# Wine keeps the Unix side's QT_* variables from Windows programs; they are handed on as WINEQT_*,
# which Wine passes as QT_*. Qt's test logger writes to the debugger, not to standard output, where
# a program has no console window: QT_FORCE_STDERR_LOGGING makes it write to the test's output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${CLAVORIN_WINE_PREFIX:?the Wine prefix to run in}"
: "${CLAVORIN_WINE_DLL_DIRS:?the folders of the DLLs, separated by :}"
export WINEPREFIX=$CLAVORIN_WINE_PREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
# Only the fonts of the prefix, as on Windows: Wine would add every font fontconfig knows.
export FONTCONFIG_FILE=$WINEPREFIX.fonts.conf

"$here/wine-prefix.sh" "$WINEPREFIX"

path=
IFS=':' read -r -a dirs <<<"$CLAVORIN_WINE_DLL_DIRS"
for dir in "${dirs[@]}"; do
    [ -n "$dir" ] && path+="Z:${dir//\//\\};"
done
export WINEPATH=$path

if locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
    export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
fi
export QT_FORCE_STDERR_LOGGING=1
while IFS='=' read -r name value; do
    [ -n "$name" ] && export "WINE$name=$value"
done < <(env | grep '^QT_' || true)
exec wine "$@"
