#!/usr/bin/env bash
# The real program under KDE's window manager on X11 (kwin_x11 on a private Xvfb). KWin lets Meta+drag
# move any window, one that asked not to be moved too: during a run the window goes back where it
# stood once the drag ends, and the run goes on in sight with nothing lost.
set -euo pipefail
program=${1:?usage: kwinx11.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require kwin_x11
start_atspi

# As for KWin on Wayland: a copy of the binary, without the file capability a container's bounding
# set may refuse, under the same name.
mkdir "$E2E_TMP/kwin"
cp "$(command -v kwin_x11)" "$E2E_TMP/kwin/kwin_x11"

text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
start_x 1280x800
background "$E2E_TMP/kwin/kwin_x11" --replace >"$E2E_TMP/kwin.log" 2>&1
# KWin manages the screen once it owns the window manager's selection.
wait_until "KWin to manage the screen (its log: $E2E_TMP/kwin.log)" sh -c \
    'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/text.txt"
begin_run "$win"
xdotool type --delay 8 "${text:0:100}"
wait_for_caption "$win" "英文打字考试：正确数=100，正确率=100%，" >/dev/null
placed=$(window_geometry "$win")
echo "placed at: $placed"

# Meta+drag from the middle of the window, 400 px to the right and down.
xdotool mousemove 640 400
xdotool keydown super
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- 50 30; done
xdotool mouseup 1
xdotool keyup super
moved_then_back() { [ "$(window_geometry "$win")" = "$placed" ]; }
focus_window "$win"
xdotool type --delay 8 "${text:100:50}"
wait_for_caption "$win" "英文打字考试：正确数=150，正确率=100%，" >/dev/null
wait_until --now 'window_geometry "$win"' "the window back where it stood ($placed)" moved_then_back
echo "PASS: KWin's Meta+drag during a run: the window came back to $placed and the run went on"
