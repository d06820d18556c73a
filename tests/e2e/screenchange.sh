#!/usr/bin/env bash
# The screen gets smaller during a run (xrandr, 1366 × 768 to 800 × 600, in Xephyr) with no window
# manager to resize the window: the run goes on with nothing lost, the line being typed stays on the
# screen as the input runs on past the screen's right edge and into the next line, and the next
# text is laid out for the screen as it is then.
set -euo pipefail
program=${1:?usage: screenchange.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require Xephyr xrandr xdpyinfo
start_atspi

# No spaces: every character of the text is typed, wherever the lines break.
text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"

start_x 1600x1000
# A screen that can change its size, inside the private X server.
exec 5> >(cat >"$E2E_TMP/nested")
Xephyr -displayfd 5 -screen 1366x768 -resizeable -nolisten tcp -noreset -ardelay 65000 >"$E2E_TMP/xephyr.log" 2>&1 &
EXTRA_PIDS+=($!)
exec 5>&-
wait_until --now 'cat "$E2E_TMP/xephyr.log"' "Xephyr to start" test -s "$E2E_TMP/nested"
export DISPLAY=":$(head -n1 "$E2E_TMP/nested")"

start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/text.txt"
begin_run "$win"
xdotool type --delay 8 "${text:0:200}"
wait_for_caption "$win" "英文打字考试：正确数=200，正确率=100%，" >/dev/null

xrandr -s 800x600 >/dev/null 2>&1 || true
screen_is() { xdpyinfo | grep -q "dimensions: *$1 pixels"; }
wait_until "the screen to become 800x600" screen_is 800x600

# caret_in_sight: the caret of the line that has the focus is on the 800 × 600 screen.
caret_in_sight() {
    local name x y
    read -r x y name < <(/usr/bin/python3 "$E2E_DIR/atspi.py" caret focused "$E2E_DEADLINE")
    echo "caret of $name at $x, $y" >"$E2E_TMP/caret"
    [ "$x" -ge 0 ] && [ "$x" -lt 800 ] && [ "$y" -ge 0 ] && [ $((y + 18)) -le 600 ]
}
last_caret() { cat "$E2E_TMP/caret" 2>/dev/null || true; }
wait_until --now last_caret "the line being typed on the screen" caret_in_sight
cat "$E2E_TMP/caret"
# On along the line, past the screen's right edge, and into the next line.
type_on 200 300 caret_in_sight
type_on 300 380 caret_in_sight

stop_run "$win" alt+s
open_file "$win" alt+e "$E2E_TMP/text.txt"
# Laid out afresh: the window, its whole grid, on the smaller screen.
fits() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "window at $X, $Y, $WIDTH x $HEIGHT" >"$E2E_TMP/geometry"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 800 ] && [ $((Y + HEIGHT)) -le 600 ]
}
wait_until "the window to fit the new screen" fits
cat "$E2E_TMP/geometry"
begin_run "$win"
xdotool type --delay 8 "${text:0:120}"
wait_for_caption "$win" "英文打字考试：正确数=120，正确率=100%，" >/dev/null
caret_in_sight || fail "the second line of the new text is not on the screen: $(cat "$E2E_TMP/caret")"
echo "PASS: the run went on past a screen change with the line being typed in sight, and the next text fits the new screen"
