#!/usr/bin/env bash
# The real program on GNOME's compositor (mutter, on Wayland, nested in a private Xvfb so that
# xdotool's keys reach it). Maximised, the window shows its whole grid; once a text is in it, it asks
# to keep its size, and Super+Left (mutter's half-screen snap) leaves it whole: the run goes on.
# What the window shows is read over AT-SPI: its caption, and the width of its menu bar and lines.
set -euo pipefail
program=${1:?usage: mutter.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require mutter
require_qt_wayland
start_atspi

text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
start_x 1280x800
socket=clavorin-mutter
background mutter --wayland --nested --no-x11 --wayland-display=$socket >"$E2E_TMP/mutter.log" 2>&1
wait_until --now 'tail -3 "$E2E_TMP/mutter.log"' "mutter to come up" test -S "$XDG_RUNTIME_DIR/$socket"
export WAYLAND_DISPLAY=$socket
QT_QPA_PLATFORM=wayland start_program "$program"

line_width() {
    local x y w h
    read -r x y w h < <(extents "$1")
    echo "$w"
}
frame Clavorin >/dev/null
# mutter's nested output is its window in the X server, named "mutter": the keys go there.
output_window() { xwininfo -root -children | awk '$2 == "\"mutter\":" { print $1; exit }' | grep .; }
wait_until "mutter's window in the X server" output_window >/dev/null
output=$(printf '%d' "$(output_window)")
focus_window "$output"
read -r _ _ output_width _ < <(window_geometry "$output")

open_in_compositor "$E2E_TMP/text.txt"
before=$(line_width "参考行 1")
window_before=$(line_width "role:menu bar")
echo "the output is $output_width wide, the window $window_before, the first line $before"
[ "$window_before" -eq "$output_width" ] || fail "the window is not as wide as the output: $window_before"
[ "$before" -ge $((output_width - 4)) ] || fail "the lines are not as wide as the output: $before"

xdotool key alt+b
frame "英文打字考试：正确数=0，" >/dev/null
xdotool type --delay 8 "${text:0:150}"
frame "英文打字考试：正确数=150，正确率=100%，" >/dev/null
# Half the screen, asked of mutter: the window keeps its size, and the run goes on.
xdotool key super+Left
xdotool type --delay 8 "${text:150:50}"
caption=$(frame "英文打字考试：正确数=200，正确率=100%，")
after=$(line_width "role:menu bar")
echo "after Super+Left the window is $after wide; $caption"
[ "$after" -eq "$window_before" ] || fail "Super+Left resized the window to $after wide"
echo "PASS: under mutter the window is maximised whole, keeps its size with a text in it, and the run goes on"
