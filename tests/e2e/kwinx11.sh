#!/usr/bin/env bash
# The real program under KDE's window manager on X11 (kwin_x11 on a private Xvfb). KWin lets Meta+drag
# move any window, one that asked not to be moved too: during a run the window goes back where it
# stood once the drag ends, and the run goes on in sight with nothing lost. The drag is a slow one,
# held a moment before it is let go: KWin ignores a move asked for while its drag lasts (a window
# that took Qt's word for where it stood was left there).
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
start_x 1366x768
background "$E2E_TMP/kwin/kwin_x11" --replace >"$E2E_TMP/kwin.log" 2>&1
# KWin manages the screen once it owns the window manager's selection.
wait_until "KWin to manage the screen (its log: $E2E_TMP/kwin.log)" sh -c \
    'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
QT_LOGGING_RULES="clavorin.window.debug=true" start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/text.txt"
begin_run "$win"
xdotool type --delay 8 "${text:0:100}"
wait_for_caption "$win" "英文打字考试：正确数=100，正确率=100%，" >/dev/null
placed=$(window_geometry "$win")
echo "placed at: $placed"

# Meta+drag from the middle of the window, 600 px to the right and 320 down, in small steps, held
# where it ends until KWin has moved the window there and the program has asked to go back.
xdotool mousemove 640 400
xdotool keydown super
xdotool mousedown 1
for step in $(seq 40); do xdotool mousemove_relative -- 15 8; done
dragged() { [ "$(window_geometry "$win")" != "$placed" ]; }
wait_until "KWin to move the window with the drag" dragged
asked_back() { grep -q "moved to .*: back to" "$E2E_TMP/program.log"; }
wait_until "the program to ask to go back while the drag lasts" asked_back
xdotool mouseup 1
xdotool keyup super
echo "dragged to: $(window_geometry "$win")"
moved_then_back() { [ "$(window_geometry "$win")" = "$placed" ]; }
focus_window "$win"
xdotool type --delay 8 "${text:100:50}"
wait_for_caption "$win" "英文打字考试：正确数=150，正确率=100%，" >/dev/null
wait_until --now 'window_geometry "$win"' "the window back where it stood ($placed)" moved_then_back
echo "PASS: KWin's Meta+drag during a run: the window came back to $placed and the run went on"
