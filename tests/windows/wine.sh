#!/usr/bin/env bash
# The Windows package as a typist on a Chinese Windows meets it, under Wine in a private X server,
# in a Wine prefix of the test's own (code page 936, the prefix's fonts only): the portable folder
# started with nothing else on the path; a GBK and a UTF-16 text loaded through Windows' file dialog;
# a line typed with one wrong character, read back from the caption, the screen's pixels and the
# X server's bells; the result box and its details; Exit. With "installer": the installer run
# silently, the installed copy started from where it went, its shortcut and its entry among the
# installed programs, and the uninstaller, which leaves nothing behind.
#   wine.sh FOLDER            the folder of the portable zip
#   wine.sh installer SETUP   the installer
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xlib.sh"
require wine wineserver xwininfo
locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8' ||
    skip "the zh_CN.UTF-8 locale is not generated (scripts/setup.sh --windows makes it)"

start_x 1024x768
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
"$here/wine-prefix.sh" "$WINEPREFIX"
export FONTCONFIG_FILE=$WINEPREFIX.fonts.conf
# Nothing of the build's: the package has all it needs.
unset WINEPATH
wine_env=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
ended() { wineserver -k 2>/dev/null || true; }
trap 'ended; cleanup' EXIT

# The folder's Windows path, as the file dialog takes it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

bells=$E2E_TMP/bells
background /usr/bin/python3 "$here/bells.py" "$bells"
wait_until "the bell counter to listen" test -s "$bells"
bells_are() { [ "$(cat "$bells")" = "$1" ]; }

# open_text MAIN KEY PATH [SHOWN]: the file dialog from KEY, PATH (a Unix path, or a file name in
# the folder the dialog starts in) typed into its file name field, Enter, and Alt+O (its 打开(O)
# button) where Enter went by while the dialog was still busy; the caption then names the file in
# Windows' form (or as SHOWN, a shell pattern, says).
open_text() {
    local main=$1 key=$2 path=$3 dialog shown attempt tries=0 keys=(Return alt+o Return alt+o Return)
    [ "${path:0:1}" != / ] || path=$(windows_path "$path")
    shown=${4:-$(printf '%q' "$path")}
    focus_window "$main"
    xdotool key "$key"
    dialog=$(wait_for_window '^打开(英|中)文练习文本$')
    focus_window "$dialog"
    xdotool type --delay 10 "$path"
    for attempt in "${keys[@]}"; do
        if xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$dialog"; then
            focus_window "$dialog"
            [ $((tries++)) -eq 0 ] || echo "the file dialog still up: $attempt"
            xdotool key "$attempt"
        fi
        wait_briefly 10 caption_is "$main" "Clavorin － $shown" && return 0
    done
    wait_until --now "xdotool getwindowname $main" "the caption to name $path" caption_is "$main" "Clavorin － $shown"
}

# type_characters MAIN REFERENCE TYPED: types TYPED a character at a time as Unicode key syms into
# a line whose text starts with REFERENCE. xdotool types a character outside the keymap by
# remapping a key, which a busy Wine may read before the change: so each key waits for its effect,
# the caption counting one more right character, or one more bell for a wrong one.
type_characters() {
    local main=$1 reference=$2 typed=$3 i c right=0 rung
    rung=$(cat "$bells")
    for ((i = 0; i < ${#typed}; i++)); do
        c=${typed:i:1}
        xdotool key "$(printf 'U%04X' "'$c")"
        if [ "$c" = "${reference:i:1}" ]; then
            right=$((right + 1))
            wait_until --now "xdotool getwindowname $main" "the caption to count $right right" \
                caption_is "$main" "*正确数=$right，*"
        else
            rung=$((rung + 1))
            wait_until --now "cat $bells" "bell $rung, for the wrong character $c" bells_are "$rung"
        fi
    done
}

if [ "${1:-}" = installer ]; then
    setup=${2:?usage: wine.sh installer SETUP}
    user=$(id -un)
    programs=$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Clavorin
    start_menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    "${wine_env[@]}" wine "$setup" /S || fail "the silent install exited with status $?"
    wait_until "the program in $programs" test -f "$programs/clavorin.exe"
    [ -f "$start_menu/Clavorin.lnk" ] || fail "no Start-menu shortcut in $start_menu"
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Clavorin'
    "${wine_env[@]}" wine reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' ||
        fail "no uninstaller among the installed programs ($key)"
    echo "installed: $(find "$programs" -type f | wc -l) files in $programs"

    start_program "${wine_env[@]}" wine "$programs/clavorin.exe"
    main=$(wait_for_window '^Clavorin$')
    # The dialog starts in the program's folder, with the sample texts.
    open_text "$main" alt+e english-lighthouse.txt 'C:\\users\\*\\Programs\\Clavorin\\english-lighthouse.txt'
    focus_window "$main"
    xdotool key alt+x
    wait_for_exit || fail "Alt+X did not end the installed program"

    "${wine_env[@]}" wine "$programs/uninstall.exe" /S || fail "the silent uninstall exited with status $?"
    # The uninstaller runs from a copy of itself that it starts and leaves.
    gone() { [ ! -e "$programs" ] && [ ! -e "$start_menu/Clavorin.lnk" ]; }
    wait_until --now "find '$programs' '$start_menu/Clavorin.lnk' 2>&1" "the uninstaller to remove everything" gone
    ! "${wine_env[@]}" wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
    echo "PASS: installed silently for the user, started where it went, uninstalled without a trace"
    exit 0
fi

folder=${1:?usage: wine.sh FOLDER}
texts=$E2E_TMP/texts
mkdir -p "$texts"
gbk=$texts/station-gbk.txt
cp "$folder/chinese-station-gbk.txt" "$gbk"
# UTF-16 without a mark, as Notepad's "Unicode" once was; its name ASCII, as the dialog is typed.
printf '这是一段用来测试的中文。\n第二行在这里。\n' | iconv -f UTF-8 -t UTF-16LE >"$texts/utf16.txt"

start_program "${wine_env[@]}" wine "$folder/clavorin.exe"
main=$(wait_for_window '^Clavorin$')
# The whole screen's width, from the top: Wine keeps room for the caption bar a Windows frame has.
read -r x y w h < <(window_geometry "$main")
[ "$x" -le 0 ] && [ $((x + w)) -ge 1024 ] || fail "the window does not cover the screen's width: $x $y $w $h"

# GBK: the first three characters of the text, the third typed wrong.
first=$(iconv -f GBK -t UTF-8 "$gbk" | head -c 200 | python3 -c 'import sys; print("".join(c for c in sys.stdin.read() if ord(c) > 0x2E80)[:3])')
wrong=一
[ "${first:2:1}" != "$wrong" ] || wrong=二
open_text "$main" alt+c "$gbk"
echo "loaded: $(xdotool getwindowname "$main")"
focus_window "$main"
xdotool key alt+b
wait_until "a run to begin" caption_is "$main" '中文打字考试：正确数=0，正确率=0%，*'
type_characters "$main" "$first" "${first:0:2}$wrong"
caption=$(wait_for_caption "$main" "中文打字考试：正确数=2，正确率=66.67%，用时=")
echo "caption: $caption"
[ "$(cat "$bells")" = 1 ] || fail "$(cat "$bells") bells for one wrong character"
# The colours on the screen: the program's green for the two right, its red for the wrong one.
read -r x y w h < <(window_geometry "$main")
colours=$(/usr/bin/python3 "$E2E_DIR/screen.py" colours "$((x < 0 ? 0 : x))" "$y" "$((w > 1024 ? 1024 : w))" 200)
echo "colours: $colours"
green=$(awk '{for (i = 1; i < NF; i++) if ($i == "green") print $(i + 1)}' <<<"$colours")
red=$(awk '{for (i = 1; i < NF; i++) if ($i == "red") print $(i + 1)}' <<<"$colours")
[ "$green" -gt 20 ] && [ "$red" -gt 10 ] || fail "green $green and red $red pixels: two right characters and one wrong"

# The result box, its details opened from the keyboard, and closed with Enter.
xdotool key alt+s
box=$(wait_for_window '^考试结束$')
focus_window "$box"
read -r _ _ _ closed < <(window_geometry "$box")
# Past the box's guard against keys typed on from the line.
wait_briefly 2 false || true
xdotool key Tab space
opened() { local g; read -r _ _ _ g < <(window_geometry "$box"); [ "$g" -gt $((closed + 100)) ]; }
wait_until --now "window_geometry $box" "the details to open (the box $closed px tall)" opened
close_box "$box"
caption_is "$main" '中文打字考试：正确数=2，正确率=66.67%，*' || fail "the caption lost the figures: $(xdotool getwindowname "$main")"

# UTF-16: read as such, and said so; its first two characters typed right.
open_text "$main" alt+c "$texts/utf16.txt"
note=$(wait_for_window '^Clavorin$')
close_box "$note"
focus_window "$main"
xdotool key alt+b
wait_until "a second run to begin" caption_is "$main" '中文打字考试：正确数=0，正确率=0%，*'
type_characters "$main" 这是 这是
wait_for_caption "$main" "中文打字考试：正确数=2，正确率=100%，" >/dev/null
xdotool key alt+s
close_box "$(wait_for_window '^考试结束$')"
focus_window "$main"
xdotool key alt+x
wait_for_exit || fail "Alt+X did not end the program"
echo "PASS: under Wine, a GBK and a UTF-16 text read, typed with one wrong character (green, red, one bell), the box and its details"
