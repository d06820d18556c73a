#!/usr/bin/env bash
# Starts the real program in a real X server, checks its window, and ends it with Alt+X.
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

focus_window "$win"
xdotool key alt+x
wait_for_exit 10 || fail "Alt+X did not end the program"

# Platforms without a window system (offscreen, VNC) answer some X11 questions without an X
# connection: the program still comes up there and runs until it is ended.
for platform in offscreen minimal; do
    QT_QPA_PLATFORM=$platform "$program" >"$E2E_TMP/$platform.log" 2>&1 &
    PROGRAM_PID=$!
    sleep 2
    kill -0 "$PROGRAM_PID" 2>/dev/null || { wait "$PROGRAM_PID" || true; cat "$E2E_TMP/$platform.log" >&2; fail "the program ended by itself on the $platform platform"; }
    stop_program
done
echo "PASS: window covers the screen width, Alt+X ends the program, and it runs on offscreen and minimal"
