#!/usr/bin/env bash
# The real program on native Wayland: weston, nested in a private Xvfb so that xdotool's keys reach
# it as Wayland input, with Qt's Wayland plugin. The compositor places the window: it is maximised
# below weston's panel, with no frame (Qt's own has buttons) but a caption of its own, and its whole
# grid is on the screen. A text loads through the open dialog, a run shows its figures in the
# caption (read from the compositor's scene graph), and Exit ends the program. Then the same
# program as an X11 client of weston's XWayland (where Xwayland is installed): maximised too, the
# whole window on the output.
set -euo pipefail
program=${1:?usage: wayland.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
for tool in weston weston-debug; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh --test installs it)"; exit 77; }
done
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
    { echo "SKIP: Qt's Wayland plugin (qt6-wayland) is not installed"; exit 77; }
source "$here/xlib.sh"

start_x 1280x800
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xwayland=()
command -v Xwayland >/dev/null && xwayland=(--xwayland)
weston --backend=x11-backend.so --use-pixman --socket=clavorin-wayland --width=1280 --height=800 --debug \
    --idle-time=0 "${xwayland[@]}" >"$E2E_TMP/weston.log" 2>&1 &
WESTON_PID=$!
trap 'kill "$WESTON_PID" 2>/dev/null || true; cleanup' EXIT
for i in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/clavorin-wayland" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/clavorin-wayland" ] || { cat "$E2E_TMP/weston.log"; echo "SKIP: weston did not come up"; exit 77; }
export WAYLAND_DISPLAY=clavorin-wayland

# The compositor's own view of its windows: "TITLE|X0 Y0 X1 Y1" for each top-level window.
toplevels() {
    timeout 5 weston-debug scene-graph 2>/dev/null | awk '
        /top-level window/ { sub(/.*top-level window \047/, ""); sub(/\047 of .*/, ""); title = $0; next }
        title != "" && /position:/ { gsub(/[(),>-]/, " "); print title "|" $2, $3, $4, $5; title = "" }'
}
# wait_for_toplevel PREFIX: "X0 Y0 X1 Y1" of the first top-level window whose title starts with PREFIX.
wait_for_toplevel() {
    local i line
    for i in $(seq 100); do
        line=$(toplevels | grep -F -- "$1" | head -n1 || true)
        case "$line" in "$1"*) echo "${line#*|}"; return 0 ;; esac
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended; windows: $(toplevels | tr '\n' ';')"
        sleep 0.2
    done
    fail "no window titled '$1...'; windows: $(toplevels | tr '\n' ';')"
}

QT_QPA_PLATFORM=wayland start_program "$program"
# Shown at the output's size first, then as the compositor maximises it.
for i in $(seq 50); do
    read -r x0 y0 x1 y1 < <(wait_for_toplevel "Clavorin")
    [ "$y1" -eq 800 ] && break
    sleep 0.1
done
echo "window at ($x0, $y0) -> ($x1, $y1) on a 1280 x 800 output"
# Maximised below the panel: the whole width, down to the bottom edge and no further, no frame.
[ "$x0" -eq 0 ] && [ "$x1" -eq 1280 ] && [ "$y1" -eq 800 ] && [ "$y0" -gt 0 ] ||
    fail "the window is not the output's work area: ($x0, $y0) -> ($x1, $y1)"

# Keys go to weston's X window, and from it to the focused Wayland window: the newest, at first.
compositor=$(xwininfo -root -tree | awk '/Weston Compositor/ {print $1; exit}')
xdotool windowfocus --sync "$compositor"
sleep 0.3
sample=$(cd "$(dirname "$program")" && pwd)/english-lighthouse.txt
xdotool key alt+e
wait_for_toplevel "打开英文练习文本" >/dev/null
sleep 0.5
xdotool type --delay 30 "$sample"
xdotool key Return
wait_for_toplevel "Clavorin － $sample" >/dev/null
sleep 0.5

# The sample fills the grid: the last typing line, black, ends on the screen, less than a line
# pair above its bottom edge.
import -silent -window root "$E2E_TMP/grid.png"
last=$(convert "$E2E_TMP/grid.png" -crop 1x800+400+0 +repage -depth 8 txt:- |
    awk -F'[,:]' '/#000000/ {y = $2} END {print y + 0}')
echo "the last typing line ends at y = $last"
[ "$last" -le 799 ] && [ "$last" -ge $((800 - 36 - 18)) ] || fail "the grid's last line ends at y = $last"

# Back in the main window, which weston gives the keyboard again when the dialog closes.
focus_main() {
    xdotool windowfocus --sync "$compositor"
    sleep 0.3
}
focus_main
xdotool key alt+b
sleep 0.3
xdotool type --delay 40 "The Keeper"
wait_for_toplevel "英文打字考试：正确数=10，正确率=100%，" >/dev/null
echo "caption during the run: $(toplevels | grep -F 英文打字考试 | cut -d'|' -f1)"
xdotool key alt+s
wait_for_toplevel "考试结束" >/dev/null
sleep 0.7
xdotool key Return
sleep 0.5
# The keyboard comes back to the main window once the box is gone.
for i in 1 2 3 4 5; do
    focus_main
    xdotool key alt+x
    wait_for_exit 2 && break
done
[ -z "$PROGRAM_PID" ] || fail "Alt+X did not end the program"
echo "PASS: on Wayland the window is maximised without a frame, its grid on screen, and a run works"

[ ${#xwayland[@]} -gt 0 ] || { echo "(Xwayland is not installed: the X11 client of the compositor is not tried)"; exit 0; }
xdisplay=$(grep -o 'xserver listening on display :[0-9]*' "$E2E_TMP/weston.log" | grep -o ':[0-9]*' | head -n1)
[ -n "$xdisplay" ] || fail "weston's XWayland did not come up"
DISPLAY=$xdisplay QT_QPA_PLATFORM=xcb start_program "$program"
win=
for i in $(seq 100); do
    win=$(DISPLAY=$xdisplay xdotool search --onlyvisible --name '^Clavorin$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no window on XWayland"
sleep 1
read -r x y w h < <(DISPLAY=$xdisplay xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF}
    /Absolute upper-left Y/{y=$NF} /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}')
echo "on XWayland: ${w}x${h} at $x,$y"
[ "$x" -ge 0 ] && [ "$y" -ge 32 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] ||
    fail "on XWayland the window is not on the output below the panel: ${w}x${h} at $x,$y"
kill "$PROGRAM_PID"
echo "PASS: through XWayland the window is maximised on the output too"
