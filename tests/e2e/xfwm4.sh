#!/usr/bin/env bash
# The window under Xfce's window manager (xfwm4) in a real X server: framed, it stands at the
# screen's top left corner with its whole frame on the screen (xfwm4 first puts a window where it
# likes, and keeps a window that may not be moved where it first put it), asks not to be moved once
# it stands there, and dragging its caption leaves it where it is.
set -euo pipefail
program=${1:?usage: xfwm4.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require xfwm4 xprop xwininfo

start_x 1366x768
background xfwm4 --compositor=off
wait_until "xfwm4 to manage the screen" wm_running
start_program "$program"
win=$(wait_for_window '^Clavorin$')
framed() { xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; }
wait_until "xfwm4 to frame the window" framed

# The frame's top left corner at the screen's, the frame's right and bottom edges on the screen.
placed() {
    read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r X Y WIDTH HEIGHT < <(window_geometry "$win")
    echo "window ${WIDTH}x${HEIGHT} at $X,$Y in a frame of $left $right $top $bottom" >"$E2E_TMP/placed"
    [ $((X - left)) -eq 0 ] && [ $((Y - top)) -eq 0 ] && [ $((X + WIDTH + right)) -le 1366 ] &&
        [ $((Y + HEIGHT + bottom)) -le 768 ]
}
wait_until "the frame at the screen's corner, whole on the screen" placed
cat "$E2E_TMP/placed"
not_movable() {
    local flags functions
    IFS=', ' read -r flags functions _ < <(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //')
    [ $((flags & 1)) -eq 1 ] && [ $((functions)) -eq 0 ]
}
wait_until "the window to ask not to be moved" not_movable

xdotool mousemove $((X + 300)) $((Y - top / 2)) mousedown 1 mousemove $((X + 500)) $((Y + 200)) mousemove $((X + 600)) $((Y + 300)) mouseup 1
focus_window "$win"
read -r X2 Y2 _ < <(window_geometry "$win")
[ "$X2,$Y2" = "$X,$Y" ] || fail "dragging the caption moved the window to $X2,$Y2"
echo "PASS: under xfwm4 the whole frame stands on the screen from its corner, and the window stays put"
