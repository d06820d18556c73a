#!/usr/bin/env bash
# The lines under a dark desktop theme (GTK's Adwaita-dark through Qt's GTK platform theme, as Xfce,
# MATE, Cinnamon and GNOME users get it) in a real X server: the reference lines stay grey with dark
# text, the typing lines black with green and red characters. Read from the screen's pixels; the
# screenshot is kept where E2E_SHOT_DIR says.
set -euo pipefail
program=${1:?usage: theme.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so ] ||
    ls /usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so >/dev/null 2>&1 || skip "qt6-gtk-platformtheme is not installed"
start_atspi

printf 'The quick brown fox jumps over the lazy dog.\n' >"$E2E_TMP/fox.txt"
start_x 1024x768
# start_x leaves the desktop's theme out; here it is the point.
export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark XDG_CURRENT_DESKTOP=XFCE
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
# GTK's own file dialog: its location field takes the path.
xdotool key alt+e
dialog=$(wait_for_window '^打开英文练习文本$')
focus_window "$dialog"
xdotool key ctrl+l
xdotool type --delay 20 "$E2E_TMP/fox.txt"
for attempt in 1 2 3 4 5; do
    xdotool key Return
    wait_briefly 10 caption_is "$win" "*fox.txt" && break
done
caption_is "$win" "*fox.txt" || fail "GTK's file dialog did not open the text"
focus_window "$win"
begin_run "$win"
xdotool type --delay 20 "The quick brwn"
wait_for_caption "$win" "英文打字考试：正确数=" >/dev/null
# The menu follows the theme: the desktop's dark reached the program.
read -r mx my mw mh < <(extents "英文(E)")
read -r rx ry rw rh < <(extents "参考行 1")
read -r tx ty tw th < <(extents "输入行 1")
# The typed characters have been drawn once their caret is past them.
drawn() { lit_compares -gt 30 "$tx" "$ty" 200 "$th"; }
wait_until "the typed characters on screen" drawn
menu=$(/usr/bin/python3 "$E2E_DIR/screen.py" colours "$mx" "$my" "$mw" "$mh")
reference=$(/usr/bin/python3 "$E2E_DIR/screen.py" colours "$rx" "$ry" 400 "$rh")
typing=$(/usr/bin/python3 "$E2E_DIR/screen.py" colours "$tx" "$ty" 200 "$th")
echo "menu item: $menu"
echo "reference line: $reference"
echo "typing line: $typing"
import -silent -window root "$E2E_TMP/dark.png"
[ -z "${E2E_SHOT_DIR:-}" ] || cp "$E2E_TMP/dark.png" "$E2E_SHOT_DIR/dark-theme.png"
count() { awk -v k="$2" '{ for (i = 1; i < NF; i += 2) if ($i == k) print $(i + 1) }' <<<"$1"; }
[ "$(count "$menu" black)" -gt $((mw * mh / 2)) ] || [ "$(count "$menu" dark)" -gt $((mw * mh / 2)) ] ||
    fail "the theme is not dark where the desktop's colours apply (menu item: $menu)"
[ "$(count "$reference" light)" -eq 0 ] || fail "light text on a reference line: $reference"
[ "$(count "$reference" dark)" -gt 50 ] || [ "$(count "$reference" black)" -gt 50 ] ||
    fail "no dark text on the reference line: $reference"
[ "$(count "$reference" grey)" -gt $((400 * rh / 2)) ] || fail "the reference line is not grey: $reference"
[ "$(count "$typing" green)" -gt 20 ] && [ "$(count "$typing" red)" -gt 5 ] ||
    fail "the typed characters are not green and red: $typing"
[ "$(count "$typing" black)" -gt $((200 * th / 2)) ] || fail "the typing line is not black: $typing"
echo "PASS: under Adwaita-dark the lines keep their own colours"
