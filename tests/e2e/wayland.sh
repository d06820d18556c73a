#!/usr/bin/env bash
# The real program on native Wayland: weston, nested in a private Xvfb so that xdotool's keys reach
# it as Wayland input, with Qt's Wayland plugin. The compositor places the window: it is maximised
# below weston's panel, with no frame (Qt's own has buttons) but a caption of its own, and its whole
# grid is on the screen. A text loads through the open dialog, a run shows its figures in the
# caption (read from the compositor's scene graph), the result box stands over the middle of the
# window (inside it), and Exit ends the program. Then the same
# program as an X11 client of weston's XWayland: maximised too, the whole window on the output.
set -euo pipefail
program=${1:?usage: wayland.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require weston weston-debug Xwayland xwininfo
require_qt_wayland
start_atspi

start_x 1280x800
socket=clavorin-wayland
background weston --backend=x11-backend.so --use-pixman --socket=$socket --width=1280 --height=800 --debug \
    --idle-time=0 --xwayland >"$E2E_TMP/weston.log" 2>&1
wait_until --now 'tail -5 "$E2E_TMP/weston.log"' "weston to come up" test -S "$XDG_RUNTIME_DIR/$socket"
export WAYLAND_DISPLAY=$socket

# The compositor's own view of its windows: "TITLE|X0 Y0 X1 Y1" for each top-level window.
toplevels() {
    timeout 30 weston-debug scene-graph 2>/dev/null | awk '
        /top-level window/ { sub(/.*top-level window \047/, ""); sub(/\047 of .*/, ""); title = $0; next }
        title != "" && /position:/ { gsub(/[(),>-]/, " "); print title "|" $2, $3, $4, $5; title = "" }'
}
# toplevel PREFIX: "X0 Y0 X1 Y1" of the first top-level window whose title starts with PREFIX.
toplevel() {
    local line
    line=$(toplevels | grep -F -- "$1" | head -n1 || true)
    case "$line" in "$1"*) echo "${line#*|}" ;; *) return 1 ;; esac
}
wait_for_toplevel() {
    wait_until --now "toplevels | tr '\n' ';'" "a window titled '$1...'" toplevel "$1" >/dev/null
    toplevel "$1"
}
gone() { ! toplevel "$1" >/dev/null; }

# The desktop first, as a session has it before a program is started: weston maximises a window
# that comes before its panel to the whole output, and doesn't size it again once the panel is up
# (seen on a loaded machine: the panel's surface made after the window's, the window 32 px too tall).
panel_up() { timeout 30 weston-debug scene-graph 2>/dev/null | grep -q 'panel for output'; }
wait_until "weston's panel" panel_up
QT_QPA_PLATFORM=wayland start_program "$program"
# Shown at the output's size first, then as the compositor maximises it: below the panel, the
# whole width, down to the bottom edge and no further, no frame.
maximised() {
    local geometry
    geometry=$(toplevel Clavorin) || return 1
    read -r x0 y0 x1 y1 <<<"$geometry"
    [ "$x0" -eq 0 ] && [ "$x1" -eq 1280 ] && [ "$y1" -eq 800 ] && [ "$y0" -gt 0 ]
}
wait_until --now 'toplevel Clavorin || echo nowhere' "the window to be the output's work area" maximised
echo "window at ($x0, $y0) -> ($x1, $y1) on a 1280 x 800 output"

# Keys go to weston's X window, and from it to the focused Wayland window.
compositor=$(xwininfo -root -tree | awk '/Weston Compositor/ {print $1; exit}')
# Where weston's window stands in the X server: the output's coordinates start there.
read -r ox oy _ < <(window_geometry "$compositor")
echo "weston's window at $ox, $oy"
focus_compositor() {
    xdotool windowfocus --sync "$compositor" 2>/dev/null || true
    wait_until "the focus in weston's window" has_focus "$(printf '%d' "$compositor")"
}
focus_compositor
sample=$(cd "$(dirname "$program")" && pwd)/english-lighthouse.txt
# The menu's commands are run as a screen reader runs them (their action over AT-SPI): weston, nested
# in the X server, clicks where it last saw the pointer, which is not always where xdotool put it.
items=("英文(E)" "中文(C)" "开始(B)" "停止(S)" "退出(X)" "帮助(H)")
click_menu() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" press "${items[$1]}" "$E2E_DEADLINE" >/dev/null 2>&1 &
}
for attempt in $(seq 10); do
    click_menu 0
    wait_briefly 5 toplevel "打开英文练习文本" >/dev/null && break
done
wait_for_toplevel "打开英文练习文本" >/dev/null
# The dialog takes the keyboard once weston has given it the focus, which nothing outside shows:
# the path is typed again until the main window's caption names the file.
loaded=
for attempt in $(seq 10); do
    xdotool key ctrl+a
    xdotool type --delay 30 "$sample"
    xdotool key Return
    if wait_briefly 3 toplevel "Clavorin － $sample" >/dev/null; then loaded=1 && break; fi
    # Taken, and still loading.
    toplevel "打开英文练习文本" >/dev/null || { wait_for_toplevel "Clavorin － $sample" >/dev/null; loaded=1; break; }
done
[ -n "$loaded" ] || fail "the dialog did not open $sample"

# The sample fills the grid: the last typing line, black, ends on the screen, less than a line
# pair above its bottom edge.
grid_on_screen() {
    import -silent -window root "$E2E_TMP/grid.png"
    last=$(convert "$E2E_TMP/grid.png" -crop "1x800+$((ox + 400))+$oy" +repage -depth 8 txt:- |
        awk -F'[,:]' '/#000000/ {y = $2} END {print y + 0}')
    [ "$last" -le 799 ] && [ "$last" -ge $((800 - 36 - 18)) ]
}
wait_until "the grid's last line on the screen (it ends at y = ${last:-?})" grid_on_screen
echo "the last typing line ends at y = $last"

# Back in the main window, which weston gives the keyboard again when the dialog closes.
focus_compositor
# Weston gives the main window the keyboard back some time after the dialog has gone.
for attempt in $(seq 10); do
    click_menu 2
    wait_briefly 5 toplevel "英文打字考试：正确数=0，" >/dev/null && break
done
wait_for_toplevel "英文打字考试：正确数=0，" >/dev/null
# Begin was pressed over AT-SPI, which needs no keyboard: the keys wait until weston has given it
# back to the main window (they would go nowhere before).
/usr/bin/python3 "$E2E_DIR/atspi.py" active "$E2E_DEADLINE" || fail "weston never gave the main window the keyboard"
xdotool type --delay 40 "The Keeper"
wait_for_toplevel "英文打字考试：正确数=10，正确率=100%，" >/dev/null
# Weston draws no title bars: the window draws its caption itself.
captions=$(/usr/bin/python3 "$E2E_DIR/atspi.py" count label 英文打字考试 "$E2E_DEADLINE")
[ "$captions" = 1 ] || fail "$captions captions of the window's own under weston"
import -silent -window root "$E2E_TMP/weston-caption.png"
[ -z "${E2E_SHOT_DIR:-}" ] || cp "$E2E_TMP/weston-caption.png" "$E2E_SHOT_DIR/"

echo "caption during the run: $(toplevels | grep -F 英文打字考试 | cut -d'|' -f1)"
click_menu 3
# Weston places a program's dialogs anywhere: the box stands inside the window, over its middle.
/usr/bin/python3 "$E2E_DIR/atspi.py" showing "考试结束" "$E2E_DEADLINE" || fail "no result box"
gone "考试结束" || fail "the result box is a window of its own, which weston places where it likes"
read -r dx dy < <(/usr/bin/python3 "$E2E_DIR/atspi.py" centred "考试结束" "$E2E_DEADLINE")
echo "the result box's middle is $dx, $dy from the window's"
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "the result box is not over the middle of the window: $dx, $dy"
[ -z "${E2E_SHOT_DIR:-}" ] || import -silent -window root "$E2E_SHOT_DIR/weston-result-box.png"
# The box lets keys go by in its first half second: Enter until it is gone.
close_inner_box 考试结束
# The keyboard comes back to the main window once the box is gone.
focus_compositor
ended() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }
for attempt in $(seq 10); do
    click_menu 4
    wait_briefly 5 ended && break
done
wait_for_exit || fail "Exit did not end the program"
echo "PASS: on Wayland the window is maximised without a frame, its grid on screen, and a run works"

xdisplay=
xwayland_up() { xdisplay=$(grep -o 'xserver listening on display :[0-9]*' "$E2E_TMP/weston.log" | grep -o ':[0-9]*' | head -n1); [ -n "$xdisplay" ]; }
wait_until "weston's XWayland to come up" xwayland_up
DISPLAY=$xdisplay QT_QPA_PLATFORM=xcb start_program "$program"
xwin=
xwindow() { xwin=$(DISPLAY=$xdisplay xdotool search --onlyvisible --name '^Clavorin$' 2>/dev/null | head -n1); [ -n "$xwin" ]; }
wait_until "the window on XWayland" xwindow
# Placed by the compositor: on the output below the panel.
placed() {
    read -r x y w h < <(DISPLAY=$xdisplay xwininfo -id "$xwin" | awk '/Absolute upper-left X/{x=$NF}
        /Absolute upper-left Y/{y=$NF} /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}')
    [ "$x" -ge 0 ] && [ "$y" -ge 32 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] && [ "$w" -ge 1200 ]
}
wait_until "the XWayland window on the output below the panel (it is ${w:-?}x${h:-?} at ${x:-?},${y:-?})" placed
echo "on XWayland: ${w}x${h} at $x,$y"
stop_program
echo "PASS: through XWayland the window is maximised on the output too"
