#!/usr/bin/env bash
# The window under a window manager (openbox) in a real X server: it is asked for no move,
# resize, minimise, maximise or close (_MOTIF_WM_HINTS); framed, the whole grid is on the screen;
# dragging the caption doesn't move it; during a run neither Alt+F4 nor the frame's close button
# ends it, and after the run Alt+F4 does what Exit does.
set -euo pipefail
program=${1:?usage: openbox.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
for tool in openbox xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh --test installs it)"; exit 77; }
done
source "$here/xlib.sh"

printf 'The quick brown fox jumps over the lazy dog.\n' >"$E2E_TMP/fox.txt"
start_x 1366x768
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
sleep 1
start_program "$program"
win=$(wait_for_window '^Clavorin$')
sleep 1

hints=$(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //')
echo "_MOTIF_WM_HINTS: $hints"
IFS=', ' read -r flags functions decorations _ <<<"$hints"
[ $((flags & 1)) -eq 1 ] && [ $((functions)) -eq 0 ] || fail "the window manager is offered functions: $hints"

# The framed window inside the screen, its bottom (the last line pair) above the screen's edge.
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                              /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}
read -r X Y WIDTH HEIGHT < <(geometry "$win")
echo "window ${WIDTH}x${HEIGHT} at $X,$Y in a frame of $left $right $top $bottom"
[ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] || fail "the frame starts off the screen"
[ $((X + WIDTH + right)) -le 1366 ] || fail "the frame runs past the right edge"
[ $((Y + HEIGHT + bottom)) -le 768 ] || fail "the frame runs past the bottom edge"

# Dragging the caption leaves the window where it is.
xdotool mousemove $((X + 200)) $((Y - top / 2)) mousedown 1 mousemove $((X + 500)) $((Y + 300)) mouseup 1
sleep 0.5
read -r X2 Y2 _ < <(geometry "$win")
[ "$X2,$Y2" = "$X,$Y" ] || fail "dragging the caption moved the window to $X2,$Y2"

focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/fox.txt"
xdotool key alt+b
sleep 0.3
xdotool type --delay 30 "The quick"
xdotool key alt+F4
sleep 0.5
# The frame's close button, the last at the right of the caption bar.
xdotool mousemove $((X + WIDTH + right - 10)) $((Y - top / 2)) click 1
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "a close request ended the program during a run"
xdotool type --delay 30 " brown"
caption=$(wait_for_caption "$win" "英文打字考试：正确数=15，正确率=100%，")
echo "the run goes on: $caption"

xdotool key alt+s
result=$(wait_for_window '^考试结束$')
close_box "$result"
focus_window "$win"
xdotool key alt+F4
wait_for_exit 10 || fail "Alt+F4 after the run did not end the program"
echo "PASS: under openbox the grid fits the screen, the window stays put, and a run can't be closed"
