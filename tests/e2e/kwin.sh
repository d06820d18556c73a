#!/usr/bin/env bash
# The real program on KDE's compositor (KWin on Wayland, nested in a private Xvfb so that xdotool's
# keys and clicks reach it), as a Wayland window and as an X11 window through KWin's XWayland. Once a
# text is in it, the window asks to keep its size: Meta+Down (quick tile to the bottom half) and a
# double-click on KWin's title bar leave it whole, and the run goes on with nothing lost.
# What the window shows is read over AT-SPI: its caption and its size.
set -euo pipefail
program=${1:?usage: kwin.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require kwin_wayland Xwayland
require_qt_wayland
start_atspi

# KWin's binary carries a file capability (to raise its own scheduling limits) that a container's
# bounding set may not allow, and then it can't be started at all. A copy has no capability and
# works the same; it keeps the name, which KWin's own platform plugin checks.
mkdir "$E2E_TMP/kwin"
cp "$(command -v kwin_wayland)" "$E2E_TMP/kwin/kwin_wayland"

text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
start_x 1280x800
socket=clavorin-kwin
# The child KWin starts (KWin ends when it does) tells the display number of KWin's XWayland, and
# its own process, which KWin starts in a session of its own: it is ended with the test.
printf '#!/bin/sh\necho $$ >"$E2E_TMP/kwin/child.pid"\necho "$DISPLAY" >"$E2E_TMP/xwayland"\nexec sleep 100000\n' >"$E2E_TMP/kwin/child"
chmod +x "$E2E_TMP/kwin/child"
background "$E2E_TMP/kwin/kwin_wayland" --x11-display "$DISPLAY" --width 1280 --height 800 --socket $socket \
    --xwayland --no-lockscreen "$E2E_TMP/kwin/child" >"$E2E_TMP/kwin.log" 2>&1
wait_until "KWin to come up (its log: $E2E_TMP/kwin.log)" test -S "$XDG_RUNTIME_DIR/$socket"
wait_until "KWin's XWayland" test -s "$E2E_TMP/xwayland"
xwayland=$(cat "$E2E_TMP/xwayland")
EXTRA_PIDS+=("$(cat "$E2E_TMP/kwin/child.pid")")

size_of() {
    local x y w h
    read -r x y w h < <(extents "$1")
    echo "$w $h"
}
# KWin's nested output is its window in the X server, the only one there: the keys go there.
output_window() { xwininfo -root -children | awk '$1 ~ /^0x/ && / 1280x800\+0\+0 / { print $1; exit }' | grep .; }
wait_until "KWin's window in the X server" output_window >/dev/null
output=$(printf '%d' "$(output_window)")
focus_window "$output"

# run_in_kwin ACTION...: loads the text, begins a run, types 150 characters, then does each ACTION
# to the window and types 25 more after each; checks the count, and that the window is as large as
# before and still covers the output.
run_in_kwin() {
    local action typed=150 before after caption
    frame Clavorin >/dev/null
    open_in_compositor "$E2E_TMP/text.txt"
    before=$(size_of "role:frame")
    echo "the window is $before"
    xdotool key alt+b
    frame "英文打字考试：正确数=0，" >/dev/null
    xdotool type --delay 8 "${text:0:150}"
    frame "英文打字考试：正确数=150，正确率=100%，" >/dev/null
    for action in "$@"; do
        $action
        xdotool type --delay 8 "${text:$typed:25}"
        typed=$((typed + 25))
        caption=$(frame "英文打字考试：正确数=$typed，正确率=100%，")
        # KWin took the action before the keys after it.
        wait_briefly "$E2E_DEADLINE" whole_on_output ||
            fail "the window is not whole on the output after $action: $(cat "$E2E_TMP/edges")"
        after=$(size_of "role:frame")
        echo "after $action the window is $after; $caption"
        [ "$after" = "$before" ] || fail "$action resized the window from $before to $after"
    done
}

# whole_on_output: the output's top and bottom rows are the window's, none KWin's black background
# (the window covers the output: the grid's black lines are far from both edges).
whole_on_output() {
    local top bottom
    top=$(/usr/bin/python3 "$E2E_DIR/screen.py" colours 0 0 1280 2)
    bottom=$(/usr/bin/python3 "$E2E_DIR/screen.py" colours 0 798 1280 2)
    echo "top: $top; bottom: $bottom" >"$E2E_TMP/edges"
    [[ $top == *"black 0 "* && $bottom == *"black 0 "* ]]
}

# Meta+Down, KWin's quick tile to the bottom half of the screen.
quick_tile() { xdotool key super+Down; }
# A double-click on the middle of the window's title bar, just above the window.
double_click_title() {
    local x y w h
    read -r x y w h < <(extents "role:frame")
    xdotool mousemove $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
    # Back into the window, so that the keys that follow go to the line.
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
}

export WAYLAND_DISPLAY=$socket
QT_QPA_PLATFORM=wayland start_program "$program"
run_in_kwin quick_tile
stop_program

DISPLAY=$xwayland QT_QPA_PLATFORM=xcb start_program "$program"
run_in_kwin double_click_title quick_tile
echo "PASS: under KWin, as a Wayland and as an X11 window, the window keeps its size with a text in it, and the run goes on"
