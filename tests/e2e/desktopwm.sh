#!/usr/bin/env bash
# The real program under the window manager of another desktop, in a real X server: MATE's (marco),
# Cinnamon's (muffin), UKUI's (ukwm, Ubuntu Kylin's) or Budgie's (budgie-wm). The window manager
# frames the window, which stands whole on the screen; a run is typed, an Alt+drag tried on the
# window (these move a window so, but honour its asking not to be moved: it stays), and the run goes
# on in sight with nothing lost; a screenshot is kept where E2E_SHOT_DIR says.
set -euo pipefail
wm=${1:?usage: desktopwm.sh marco|muffin|ukwm|budgie-wm PATH-TO-CLAVORIN}
program=${2:?usage: desktopwm.sh marco|muffin|ukwm|budgie-wm PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require "$wm" xprop xwininfo
start_atspi

text=$(printf 'abcdefghij%.0s' $(seq 100))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
start_x 1366x768
# Each as its desktop's session starts it, under that desktop's name, which picks the settings its
# packages give it (budgie-wm 10.9 aborts on GNOME 48's overlay-key 'Super', which Budgie's own
# settings replace). muffin (since 6.4), ukwm and budgie-wm refuse to start unless told the
# session is an X11 one ("Unsupported session type").
case "$wm" in
    marco)
        XDG_CURRENT_DESKTOP=MATE background marco --no-composite --replace
        E2E_CAPTION_LEAD=' '
        ;;
    muffin) XDG_CURRENT_DESKTOP=X-Cinnamon XDG_SESSION_TYPE=x11 background muffin --replace ;;
    ukwm) XDG_CURRENT_DESKTOP=UKUI XDG_SESSION_TYPE=x11 background ukwm --replace ;;
    budgie-wm) XDG_CURRENT_DESKTOP=Budgie:GNOME XDG_SESSION_TYPE=x11 background budgie-wm --replace ;;
esac
wait_until "$wm to manage the screen" wm_running
start_program "$program"
win=$(wait_for_window '^Clavorin$')
whole() {
    local X Y WIDTH HEIGHT
    read -r X Y WIDTH HEIGHT < <(window_geometry "$win")
    echo "window ${WIDTH}x${HEIGHT} at $X,$Y" >"$E2E_TMP/placed"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] &&
        [ "$WIDTH" -ge 1300 ]
}
wait_until "the window whole on the screen" whole
placed=$(window_geometry "$win")
echo "$wm placed the window at: $placed"
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/text.txt"
begin_run "$win"
xdotool type --delay 8 "${text:0:150}"
wait_for_caption "$win" "英文打字考试：正确数=150，正确率=100%，" >/dev/null
# The caption drawn in the caption bar: between its ends (an icon, buttons), more pixels stand out
# from their row's shading than a blank bar has, the text's (marco draws nothing for a title that
# starts with a character its title font lacks). Themes differ: the text may stand centred or left.
read -r _ _ top _ < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
caption_drawn() {
    local X Y WIDTH HEIGHT ink
    read -r X Y WIDTH HEIGHT < <(window_geometry "$win")
    ink=$(/usr/bin/python3 "$E2E_DIR/screen.py" ink $((X + 40)) $((Y - top + 2)) $((WIDTH - 160)) $((top - 4)))
    echo "$ink pixels of text in the caption bar ($((WIDTH - 160)) x $((top - 4)) inside its ends)" >"$E2E_TMP/bar"
    [ "$ink" -ge 300 ]
}
wait_until --now "cat '$E2E_TMP/bar'" "$wm to draw the caption" caption_drawn
cat "$E2E_TMP/bar"

# Alt+drag from the middle of the window.
xdotool mousemove 680 400
xdotool keydown alt
xdotool mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove_relative -- 40 25; done
xdotool mouseup 1
xdotool keyup alt
focus_window "$win"
xdotool type --delay 8 "${text:150:50}"
wait_for_caption "$win" "英文打字考试：正确数=200，正确率=100%，" >/dev/null
back() { [ "$(window_geometry "$win")" = "$placed" ]; }
wait_until --now 'window_geometry "$win"' "the window back where it stood ($placed)" back
caret_in_window() {
    local x y name X Y WIDTH HEIGHT
    read -r X Y WIDTH HEIGHT < <(window_geometry "$win")
    read -r x y name < <(/usr/bin/python3 "$E2E_DIR/atspi.py" caret focused "$E2E_DEADLINE")
    echo "caret of $name at $x, $y in the window at $X, $Y, $WIDTH x $HEIGHT" >"$E2E_TMP/caret"
    [ "$x" -ge "$X" ] && [ "$x" -lt $((X + WIDTH)) ] && [ "$y" -ge "$Y" ] && [ $((y + 18)) -le $((Y + HEIGHT)) ]
}
wait_until "the line being typed in the window" caret_in_window
cat "$E2E_TMP/caret"
if [ -n "${E2E_SHOT_DIR:-}" ]; then import -silent -window root "$E2E_SHOT_DIR/desktop-$wm.png"; fi
if [ -n "$E2E_CAPTION_LEAD" ]; then
    # The result box's title too, which Qt sets as the box is shown.
    xdotool key alt+s
    box=$(wait_for_window '^ ?考试结束$')
    led() { [ "$(xdotool getwindowname "$box")" = "${E2E_CAPTION_LEAD}考试结束" ]; }
    wait_until --now "xdotool getwindowname $box" "the result box's title after its lead" led
    close_box "$box"
else
    stop_run "$win" alt+s
fi
echo "PASS: under $wm the window stands whole, and a run goes on in sight through an Alt+drag"
