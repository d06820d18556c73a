#!/usr/bin/env bash
# The result box on a small screen (1024 x 768 points), at 1x and at 2x, with its details opened:
# whole on the screen, OK in reach, over the middle of the window. On X11 under openbox the box is a
# window of its own (its frame read from the X server); on Wayland (weston, mutter, sway, nested in a
# private Xvfb) it stands inside the program's window (read over AT-SPI, in the window's own
# coordinates, which are all a Wayland client knows).
#   resultbox.sh openbox|weston|mutter|sway SCALE PATH-TO-CLAVORIN
set -euo pipefail
desktop=${1:?usage: resultbox.sh openbox|weston|sway SCALE PATH-TO-CLAVORIN}
scale=${2:?usage: resultbox.sh openbox|weston|sway SCALE PATH-TO-CLAVORIN}
program=${3:?usage: resultbox.sh openbox|weston|sway SCALE PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi
width=$((1024 * scale))
height=$((768 * scale))
atspi() { /usr/bin/python3 "$E2E_DIR/atspi.py" "$@"; }

printf 'The quick brown fox jumps over the lazy dog.\n' >"$E2E_TMP/fox.txt"
start_x "${width}x$height"
case $desktop in
openbox)
    require openbox xprop xwininfo
    background openbox --sm-disable
    wait_until "openbox to manage the screen" wm_running
    # The box says where it puts itself and where its window system moves it (in the log a failure
    # shows).
    QT_SCALE_FACTOR=$scale QT_LOGGING_RULES="clavorin.window.debug=true" start_program "$program"
    keys=$(wait_for_window '^Clavorin$')
    focus_window "$keys"
    ;;
weston)
    require weston
    require_qt_wayland
    socket=clavorin-resultbox
    # Its output's size in points; its window in the X server is as many pixels as the scale makes.
    background weston --backend=x11-backend.so --use-pixman --socket=$socket --width=1024 --height=768 \
        --scale="$scale" --idle-time=0 >"$E2E_TMP/weston.log" 2>&1
    wait_until --now 'tail -5 "$E2E_TMP/weston.log"' "weston to come up" test -S "$XDG_RUNTIME_DIR/$socket"
    keys=$(xwininfo -root -tree | awk '/Weston Compositor/ {print $1; exit}')
    WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland start_program "$program"
    ;;
mutter)
    require mutter
    require_qt_wayland
    socket=clavorin-resultbox
    MUTTER_DEBUG_DUMMY_MODE_SPECS="${width}x$height" MUTTER_DEBUG_DUMMY_MONITOR_SCALES=$scale \
        background mutter --wayland --nested --no-x11 --wayland-display=$socket >"$E2E_TMP/mutter.log" 2>&1
    wait_until --now 'tail -3 "$E2E_TMP/mutter.log"' "mutter to come up" test -S "$XDG_RUNTIME_DIR/$socket"
    mutter_window() { xwininfo -root -children | awk '$2 == "\"mutter\":" { print $1; exit }' | grep .; }
    wait_until "mutter's window in the X server" mutter_window >/dev/null
    keys=$(mutter_window)
    WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland start_program "$program"
    ;;
sway)
    require sway swaymsg
    require_qt_wayland
    start_sway "$(printf 'output X11-1 mode %dx%d scale %d\nxwayland disable' "$width" "$height" "$scale")"
    keys=$(xwininfo -root -children | awk -v size=" ${width}x$height+0+0 " '$1 ~ /^0x/ && index($0, size) { print $1; exit }')
    WAYLAND_DISPLAY=$sway_socket QT_QPA_PLATFORM=wayland start_program "$program"
    ;;
*) fail "no desktop called $desktop" ;;
esac
[ -n "$keys" ] || fail "no window of the $desktop session in the X server to type into"
focus_window "$(printf '%d' "$keys")"
atspi frame Clavorin "$E2E_DEADLINE" >/dev/null || fail "no window"
open_in_compositor "$E2E_TMP/fox.txt"
atspi press "开始(B)" "$E2E_DEADLINE"
atspi frame "英文打字考试：正确数=0，" "$E2E_DEADLINE" >/dev/null || fail "the run did not begin"
# Stop over AT-SPI, which answers once the modal box closes: in the background.
atspi press "停止(S)" "$E2E_DEADLINE" &
atspi showing 考试结束 "$E2E_DEADLINE" || fail "no result box"
atspi press "详细信息…" "$E2E_DEADLINE"
atspi showing 详细信息 "$E2E_DEADLINE" || fail "the details did not open"

# inside_of RECT WITHIN: whether the rectangle "X Y W H" lies within "X Y W H".
inside_of() {
    local x y w h X Y W H
    read -r x y w h <<<"$1"
    read -r X Y W H <<<"$2"
    [ "$x" -ge "$X" ] && [ "$y" -ge "$Y" ] && [ $((x + w)) -le $((X + W)) ] && [ $((y + h)) -le $((Y + H)) ]
}
case $desktop in
openbox)
    box=$(wait_for_window '^考试结束$')
    # The box in its frame, on the screen (in points: the X server counts pixels).
    frame_of() {
        local left right top bottom x y w h
        read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        read -r x y w h < <(window_geometry "$1")
        echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
    }
    # Whole, and over the window's middle (vertically as far as the screen lets it be): the box
    # grows with its details, then moves back; both are waited for, the last state told.
    placed() {
        local bx by bw bh wx wy ww wh dx dy
        frame_of "$box" >"$E2E_TMP/box" || return 1
        read -r bx by bw bh <"$E2E_TMP/box"
        read -r wx wy ww wh < <(frame_of "$keys")
        dx=$((bx + bw / 2 - (wx + ww / 2)))
        dy=$((by + bh / 2 - (wy + wh / 2)))
        [ "$bh" -lt $((height - 8 * scale)) ] || dy=0
        echo "$dx $dy" >"$E2E_TMP/offset"
        inside_of "$bx $by $bw $bh" "0 0 $width $height" &&
            [ "${dx#-}" -le $((4 * scale)) ] && [ "${dy#-}" -le $((4 * scale)) ]
    }
    wait_until --now 'echo "the box at $(cat "$E2E_TMP/box"), its middle $(cat "$E2E_TMP/offset") from the window'"'"'s"' \
        "the result box with its details whole on the $width x $height screen, over the window's middle" placed
    read -r bx by bw bh <"$E2E_TMP/box"
    read -r dx dy <"$E2E_TMP/offset"
    # OK where a screen reader has it: in points, the screen's pixels over the scale.
    read -r ox oy ow oh < <(extents OK)
    inside_of "$ox $oy $ow $oh" "0 0 1024 768" || fail "OK is off the screen: $ox $oy $ow $oh"
    echo "the box ${bw}x$bh at $bx,$by on a ${width}x$height screen, OK at $ox,$oy"
    ;;
*)
    # Inside the window: the window's own coordinates for both.
    read -r bx by bw bh < <(extents 考试结束)
    read -r wx wy ww wh < <(extents "role:frame")
    inside_of "$bx $by $bw $bh" "$wx $wy $ww $wh" || fail "the box ($bx $by $bw $bh) runs out of the window ($wx $wy $ww $wh)"
    read -r ox oy ow oh < <(extents OK)
    inside_of "$ox $oy $ow $oh" "$wx $wy $ww $wh" || fail "OK ($ox $oy $ow $oh) is out of the window ($wx $wy $ww $wh)"
    read -r dx dy < <(atspi centred 考试结束 "$E2E_DEADLINE")
    echo "the box ${bw}x$bh at $bx,$by in the window ${ww}x$wh at $wx,$wy, OK at $ox,$oy"
    ;;
esac
echo "its middle $dx, $dy from the window's"
[ "${dx#-}" -le $((4 * scale)) ] && [ "${dy#-}" -le $((4 * scale)) ] || fail "the box is not over the middle of the window"
[ -z "${E2E_SHOT_DIR:-}" ] || import -silent -window root "$E2E_SHOT_DIR/result-box-$desktop-${scale}x.png"
atspi press OK "$E2E_DEADLINE"
atspi absent 考试结束 "$E2E_DEADLINE" || fail "OK did not close the box"
echo "PASS: under $desktop at ${scale}x the result box with its details is whole, OK in reach, over the window's middle"
