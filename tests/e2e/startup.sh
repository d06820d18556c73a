#!/usr/bin/env bash
# Starts the real program in a real X server, checks its window, and ends it with Alt+X. Then on
# the platforms without a window system (offscreen, minimal), which answer some X11 questions
# without an X connection: the program comes up there and runs until it is ended.
set -euo pipefail
program=${1:?usage: startup.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"

start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
read -r width height < <(window_size "$win")
echo "window $win: ${width}x${height}"
[ "$width" -eq 1024 ] || fail "window is $width px wide, not the screen's 1024"
[ "$height" -le 768 ] || fail "window is $height px tall, taller than the screen"
# Its icon for the frame, the task bar and a window switcher: 16 to 128 px.
icon_sizes() { xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '; }
wait_until --now icon_sizes "the window's icons" sh -c "xprop -id $win _NET_WM_ICON 2>/dev/null | grep -q 'Icon (128 x 128)'"
for size in 16 32 48 128; do
    icon_sizes | grep -q "Icon ($size x $size)" || fail "no $size px icon on the window: $(icon_sizes)"
done
echo "icons: $(icon_sizes)"

focus_window "$win"
xdotool key alt+x
wait_for_exit || fail "Alt+X did not end the program"

started() { grep -q "window shown, event loop running" "$E2E_TMP/program.log"; }
for platform in offscreen minimal; do
    QT_QPA_PLATFORM=$platform QT_LOGGING_RULES="clavorin.startup.debug=true" start_program "$program"
    wait_until "the program to come up on the $platform platform" started
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended by itself on the $platform platform"
    kill -TERM "$PROGRAM_PID"
    status=0
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=
    # Ended by the signal sent, not by one of its own.
    [ "$status" -eq 143 ] || fail "on the $platform platform the program ended with status $status, not by SIGTERM"
done
echo "PASS: window covers the screen width, Alt+X ends the program, and it runs on offscreen and minimal"
