#!/usr/bin/env bash
# The real program as a Wayland window under sway, a tiling compositor (nested in a private Xvfb,
# so that xdotool's keys reach it). Sway tiles the window over its output; a second window halves
# it during a run, against its wish: the run goes on with nothing lost, the line being typed stays
# in the window as the input runs on, and the next text is laid out for the window as it is then.
# Sway's own view of the window is read over its IPC; what the window shows, over AT-SPI.
set -euo pipefail
program=${1:?usage: sway.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require sway swaymsg weston-terminal
require_qt_wayland
start_atspi

text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
start_x 1280x800

start_sway "$(printf 'output X11-1 mode 1280x800\nxwayland disable')"
socket=$sway_socket
# Sway's output is its window in the X server: the keys go there.
output=$(xwininfo -root -children | awk '$1 ~ /^0x/ && / 1280x800\+0\+0 / { print $1; exit }')
focus_window "$(printf '%d' "$output")"

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland start_program "$program"

# sway_window TITLE-PREFIX: "FLOATING WIDTH HEIGHT" of the first window whose title starts with
# TITLE-PREFIX, its content only (no title bar or border); false if there is none.
sway_window() {
    swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("type") in ("con", "floating_con") and (node.get("name") or "").startswith(sys.argv[1]) and node.get("pid"):
        r = node["window_rect"]
        print(node["type"] == "floating_con", r["width"], r["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)' "$1"
}
focus_program() { swaymsg '[app_id="org.clavorin.clavorin"] focus' >/dev/null; }

wait_until "sway to show the window" sway_window Clavorin >/dev/null
read -r floating width height < <(sway_window Clavorin)
echo "tiled over the output: floating $floating, $width x $height"
[ "$floating" = False ] && [ "$width" -ge 1200 ] || fail "sway did not tile the window over the output"

begin() {
    xdotool key alt+b
    frame "英文打字考试：正确数=0，" >/dev/null
}
# caret_in_window: the caret of the line that has the focus is inside the window as sway has it
# (a Wayland window's own coordinates start at its top left).
caret_in_window() {
    local x y name floating width height
    read -r floating width height < <(sway_window 英文打字考试)
    read -r x y name < <(/usr/bin/python3 "$E2E_DIR/atspi.py" caret focused "$E2E_DEADLINE")
    echo "caret of $name at $x, $y in the window of $width x $height" >"$E2E_TMP/caret"
    [ "$x" -ge 0 ] && [ "$x" -lt "$width" ] && [ "$y" -ge 0 ] && [ $((y + 18)) -le "$height" ]
}

open_in_compositor "$E2E_TMP/text.txt"
begin
# The figures stand in sway's title bar only: the window draws no caption of its own.
captions=$(/usr/bin/python3 "$E2E_DIR/atspi.py" count label 英文打字考试 "$E2E_DEADLINE")
[ "$captions" = 0 ] || fail "the window draws a caption of its own under sway's title bar"
type_on 0 200 caret_in_window
# A second window beside it: sway halves the output between the two.
WAYLAND_DISPLAY=$socket background weston-terminal >"$E2E_TMP/terminal.log" 2>&1
halved() {
    local floating width height
    read -r floating width height < <(sway_window 英文打字考试) && [ "$width" -le 700 ]
}
wait_until "sway to halve the window" halved
echo "halved: $(sway_window 英文打字考试)"
focus_program
type_on 200 210 caret_in_window
type_on 210 290 caret_in_window
type_on 290 380 caret_in_window

# The run stopped, its result box answered, and the text loaded again: laid out for the half.
xdotool key alt+s
/usr/bin/python3 "$E2E_DIR/atspi.py" showing 考试结束 "$E2E_DEADLINE" || fail "no result box"
close_inner_box 考试结束
focus_program
open_in_compositor "$E2E_TMP/text.txt"
read -r floating width height < <(sway_window Clavorin)
read -r x y w h < <(extents "参考行 1")
echo "the first line of the next text is $w wide in the window of $width"
[ "$w" -le "$width" ] || fail "the next text's lines ($w) are wider than the window ($width)"
begin
type_on 0 120 caret_in_window
echo "PASS: sway tiles the window; halved in a run, the run went on in sight, and the next text fits"
