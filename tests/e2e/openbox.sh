#!/usr/bin/env bash
# The window under a window manager (openbox) in a real X server: it is asked for no move,
# resize, minimise, maximise or close (_MOTIF_WM_HINTS); framed, the whole grid is on the screen;
# dragging the caption doesn't move it; during a run neither Alt+F4 nor the frame's close button
# ends it, and after the run Alt+F4 does what Exit does.
set -euo pipefail
program=${1:?usage: openbox.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi
require openbox xprop xwininfo

printf 'The quick brown fox jumps over the lazy dog.\n' >"$E2E_TMP/fox.txt"
start_x 1366x768
background openbox --sm-disable
wait_until "openbox to manage the screen" wm_running
QT_LOGGING_RULES="clavorin.window.debug=true" start_program "$program"
win=$(wait_for_window '^Clavorin$')
framed() { xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; }
wait_until "openbox to frame the window" framed

# Once it stands where it asked to be, the window manager is offered no functions at all.
no_functions() {
    local flags functions
    hints=$(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //')
    IFS=', ' read -r flags functions _ <<<"$hints"
    [ $((flags & 1)) -eq 1 ] && [ $((functions)) -eq 0 ]
}
wait_until "the window manager to be offered no functions" no_functions
echo "_MOTIF_WM_HINTS: $hints"

# The framed window inside the screen, its bottom (the last line pair) above the screen's edge,
# once the window has been laid out for its frame.
inside() {
    read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r X Y WIDTH HEIGHT < <(window_geometry "$win")
    [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] && [ $((X + WIDTH + right)) -le 1366 ] &&
        [ $((Y + HEIGHT + bottom)) -le 768 ]
}
wait_briefly 10 inside || true
echo "window ${WIDTH}x${HEIGHT} at $X,$Y in a frame of $left $right $top $bottom"
inside || fail "the framed window runs off the screen"

focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/fox.txt"
begin_run "$win"
xdotool type --delay 30 "The quick"
refusals() { grep -c "close request refused" "$E2E_TMP/program.log" || true; }
xdotool key alt+F4
wait_until "the close request of Alt+F4" test "$(refusals)" -ge 1
# The frame's close button, the last at the right of the caption bar.
xdotool mousemove $((X + WIDTH + right - 10)) $((Y - top / 2)) click 1
wait_until "the close request of the frame's button" test "$(refusals)" -ge 2
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "a close request ended the program during a run"
focus_window "$win"
xdotool type --delay 30 " brown"
caption=$(wait_for_caption "$win" "英文打字考试：正确数=15，正确率=100%，")
echo "the run goes on: $caption"

xdotool key alt+s
result=$(wait_for_window '^考试结束$')
# Dragging the caption leaves the window where it is. Openbox handles what it is sent in order:
# once it has given the result box the focus, asked after the drag, it is done with the drag.
xdotool mousemove $((X + 200)) $((Y - top / 2)) mousedown 1 mousemove $((X + 500)) $((Y + 300)) mouseup 1
xdotool windowactivate --sync "$result"
read -r X2 Y2 _ < <(window_geometry "$win")
[ "$X2,$Y2" = "$X,$Y" ] || fail "dragging the caption moved the window to $X2,$Y2"
close_box "$result"
focus_window "$win"
xdotool key alt+F4
wait_for_exit || fail "Alt+F4 after the run did not end the program"
echo "PASS: under openbox the grid fits the screen, the window stays put, and a run can't be closed"
