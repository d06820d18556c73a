#!/usr/bin/env bash
# Finishing the last line ends the run by itself, as a user meets it in a real X server: the result
# box opens from inside the keystroke that completed the line, the keys typed on after it (one key
# too many) do not close it, the caption keeps the result, Enter closes it, and the window goes on
# working (Begin again, type, Stop, Alt+X).
set -euo pipefail
program=${1:?usage: finish.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"

printf 'hello world\n' >"$E2E_TMP/short.txt"
start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/short.txt"

xdotool key alt+b
sleep 0.3
xdotool type --delay 30 "hello worlx and on"
result=$(wait_for_window '^考试结束$')
sleep 0.5
xdotool search --onlyvisible --name '^考试结束$' >/dev/null || fail "the keys typed on closed the result box"
caption=$(xdotool getwindowname "$win")
case "$caption" in
    "英文打字考试：正确数=10，正确率=90.91%，用时="*) echo "caption after the run: $caption" ;;
    *) fail "the caption does not show the result: '$caption'" ;;
esac
close_box "$result"

focus_window "$win"
xdotool key alt+b
sleep 0.3
xdotool type --delay 30 "hel"
caption=$(wait_for_caption "$win" "英文打字考试：正确数=3，正确率=100%，")
echo "second run: $caption"
xdotool key alt+s
result=$(wait_for_window '^考试结束$')
close_box "$result"
focus_window "$win"
xdotool key alt+x
wait_for_exit 10 || fail "Alt+X did not end the program"
echo "PASS: the last line ended the run, keys typed on left the result up, and the window went on working"
