#!/usr/bin/env bash
# The last line ends the run in a real X server: the result box comes up, keys typed on after the
# last line leave it up, the caption shows the result, and the window goes on working after the box
# is closed.
set -euo pipefail
program=${1:?usage: finish.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi

printf 'hello world\n' >"$E2E_TMP/short.txt"
start_x 1024x768
QT_LOGGING_RULES="clavorin.window.debug=true" start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/short.txt"

begin_run "$win"
# "hello worlx" ends the run, one wrong; the seven keys of " and on" are typed on at once, as a
# typist does who hasn't seen the box yet: none of them answers it, not even its Space. One burst
# with no pause of its own: paced keys would be paced further apart by a busy machine, past the
# box's 500 ms guard, where a key is meant to answer it.
xdotool type --delay 0 "hello worlx and on"
result=$(wait_for_window '^考试结束$')
# The program handles what the X server sends it in order: once it has seen the box moved by a
# pixel, it has handled every key typed before the move.
eval "$(xdotool getwindowgeometry --shell "$result")"
xdotool windowmove "$result" $((X + 1)) "$Y"
moved() { grep -q "message box at $((X + 1)),$Y" "$E2E_TMP/program.log"; }
wait_until "the box to see itself moved to $((X + 1)),$Y" moved
visible_window '^考试结束$' >/dev/null || fail "the keys typed on closed the result box"
caption=$(xdotool getwindowname "$win")
case "$caption" in
    "英文打字考试：正确数=10，正确率=90.91%，用时="*) echo "caption after the run: $caption" ;;
    *) fail "the caption does not show the result: '$caption'" ;;
esac
close_box "$result"

focus_window "$win"
begin_run "$win"
xdotool type --delay 30 "hel"
caption=$(wait_for_caption "$win" "英文打字考试：正确数=3，正确率=100%，")
echo "second run: $caption"
stop_run "$win" alt+s
xdotool key alt+x
wait_for_exit || fail "Alt+X did not end the program"
echo "PASS: the last line ended the run, keys typed on left the result up, and the window went on working"
