#!/usr/bin/env bash
# The window under a tiling window manager (i3) in a real X server. Asking for one size, it floats
# whole on the screen. Tiled during a run (Mod+Shift+Space) and then halved by a second window, it
# is resized against its wish: the run goes on with nothing lost, the line being typed stays in the
# window as the input runs on, also after it is floated and tiled again, and the next text is laid
# out for the window as it is then.
set -euo pipefail
program=${1:?usage: tiling.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require i3 i3-msg xmessage
start_atspi

text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
cat >"$E2E_TMP/i3.config" <<'END'
font pango:DejaVu Sans 8
bindsym Mod4+Shift+space floating toggle
END

start_x 1366x768
background i3 -c "$E2E_TMP/i3.config"
wait_until "i3 to answer" i3-msg -t get_version >/dev/null 2>&1
start_program "$program"
win=$(wait_for_window '^Clavorin$')

# i3's view of the window: "FLOATING X Y WIDTH HEIGHT", its frame included.
i3_window() {
    i3-msg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("window") == int(sys.argv[1]):
        r = node["rect"]
        print(node.get("floating"), r["x"], r["y"], r["width"], r["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$win"
}
floats_whole() {
    local floating x y w h
    read -r floating x y w h < <(i3_window)
    echo "$floating at $x, $y, $w x $h" >"$E2E_TMP/i3"
    [[ $floating == *_on ]] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1366 ] && [ $((y + h)) -le 768 ]
}
wait_until "i3 to float the window whole on the screen" floats_whole
echo "placed: $(cat "$E2E_TMP/i3")"
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/text.txt"
begin_run "$win"
xdotool type --delay 8 "${text:0:200}"
wait_for_caption "$win" "英文打字考试：正确数=200，正确率=100%，" >/dev/null

# Tiled, then beside a second window.
xdotool key super+shift+space
tiled() { [[ "$(i3_window)" == *_off* ]]; }
wait_until "i3 to tile the window" tiled
background xmessage -name other "another window"
halved() {
    local floating x y w h
    read -r floating x y w h < <(i3_window)
    [ "$w" -le 700 ]
}
wait_until --now i3_window "i3 to halve the window" halved
echo "tiled: $(i3_window)"
focus_window "$win"

# caret_in_window: the caret of the line that has the focus is inside the window.
caret_in_window() {
    local x y name X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r x y name < <(/usr/bin/python3 "$E2E_DIR/atspi.py" caret focused "$E2E_DEADLINE")
    echo "caret of $name at $x, $y in the window at $X, $Y, $WIDTH x $HEIGHT" >"$E2E_TMP/caret"
    [ "$x" -ge "$X" ] && [ "$x" -lt $((X + WIDTH)) ] && [ "$y" -ge "$Y" ] && [ $((y + 18)) -le $((Y + HEIGHT)) ]
}
type_on 200 210 caret_in_window
type_on 210 290 caret_in_window
type_on 290 380 caret_in_window
# Floated again and tiled again: the program knows the size it has at the end.
xdotool key super+shift+space
floating() { [[ "$(i3_window)" == *_on* ]]; }
wait_until --now i3_window "i3 to float the window again" floating
type_on 380 390 caret_in_window
xdotool key super+shift+space
wait_until --now i3_window "i3 to tile the window again" halved
echo "tiled again: $(i3_window)"
focus_window "$win"
type_on 390 400 caret_in_window
type_on 400 470 caret_in_window

stop_run "$win" alt+s
open_file "$win" alt+e "$E2E_TMP/text.txt"
# Laid out afresh: the lines no wider than the window is now.
# Its text too: 7 px a character (a line widget as wide as the window could hold a text dealt for
# the whole screen).
lines_fit() {
    local x y w h X Y WIDTH HEIGHT SCREEN WINDOW first
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r x y w h < <(extents "参考行 1")
    first=$(/usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 1" "$E2E_DEADLINE")
    echo "the first line at $x, $y, $w x $h, ${#first} characters, in the window at $X, $Y, $WIDTH x $HEIGHT" >"$E2E_TMP/lines"
    [ "$w" -le "$WIDTH" ] && [ $((${#first} * 7)) -le "$WIDTH" ]
}
wait_until "the lines of the next text to fit the window" lines_fit
cat "$E2E_TMP/lines"
begin_run "$win"
type_on 0 120 caret_in_window
echo "PASS: i3 floats the window whole; tiled and halved in a run, the run went on in sight, and the next text fits"
