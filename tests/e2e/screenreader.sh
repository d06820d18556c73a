#!/usr/bin/env bash
# What a screen reader hears, over AT-SPI in a real X server: each character typed is one insert
# in its line (checking it, colouring it green or red, and fitting a character of the other width
# into the cell above it add no text change), and the menu bar holds the six commands and nothing
# else (the diamonds are drawn, not items).
set -euo pipefail
program=${1:?usage: screenreader.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
if [ -z "${CLAVORIN_IN_DBUS_SESSION:-}" ]; then
    CLAVORIN_IN_DBUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
source "$here/xlib.sh"
start_atspi

printf 'abcdef ghijkl\n' >"$E2E_TMP/text.txt"
start_x 1024x768
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

menu=$(/usr/bin/python3 "$E2E_DIR/atspi.py" menu | tr '\n' ' ')
echo "menu items: $menu"
[ "$menu" = "英文(E) 中文(C) 开始(B) 停止(S) 退出(X) 帮助(H) " ] || fail "the menu bar holds other items: $menu"

open_file "$win" alt+e "$E2E_TMP/text.txt"
xdotool key alt+b
sleep 0.5
/usr/bin/python3 "$E2E_DIR/atspi.py" listen 5 >"$E2E_TMP/events" &
listener=$!
for i in $(seq 50); do grep -q listening "$E2E_TMP/events" 2>/dev/null && break; sleep 0.1; done
xdotool type --delay 200 "abX"
# A full-width letter, narrowed to the half-width cell above it.
xdotool type --delay 400 "ｄ"
wait "$listener"
grep -v listening "$E2E_TMP/events" | sed 's/^/event: /'
inserts=$(grep -c "^insert 输入行 1 " "$E2E_TMP/events" || true)
others=$(grep -v "^listening" "$E2E_TMP/events" | grep -vc "^insert 输入行 1 " || true)
[ "$inserts" -eq 4 ] || fail "$inserts inserts for 4 characters typed"
[ "$others" -eq 0 ] || fail "$others other text changes for 4 characters typed"
echo "PASS: a screen reader hears each typed character once, and the menu's commands only"
