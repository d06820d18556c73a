#!/usr/bin/env bash
# What a screen reader hears of the program, over AT-SPI from outside the process: the menu bar
# holds the six commands only (the diamonds are drawn, not items), and each character typed is one
# insert into the typing line, also a wrong one and a full-width one, with no other text changes.
set -euo pipefail
program=${1:?usage: screenreader.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi

printf 'abcdef ghijkl\n' >"$E2E_TMP/text.txt"
start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

menu=$(/usr/bin/python3 "$E2E_DIR/atspi.py" menu "$E2E_DEADLINE" | tr '\n' ' ')
echo "menu items: $menu"
[ "$menu" = "英文(E) 中文(C) 开始(B) 停止(S) 退出(X) 帮助(H) " ] || fail "the menu bar holds other items: $menu"

open_file "$win" alt+e "$E2E_TMP/text.txt"
begin_run "$win"
# Listens up to the insert of a fifth character, typed after the four counted: every event of the
# four has been heard by then.
/usr/bin/python3 "$E2E_DIR/atspi.py" listen "insert 输入行 1 4 " "$E2E_DEADLINE" >"$E2E_TMP/events" &
listener=$!
wait_until "the listener to start" grep -q listening "$E2E_TMP/events"
xdotool type --delay 100 "abX"
# A character outside the keymap: xdotool maps it to a spare key first.
xdotool type --delay 400 "ｄ"
wait_for_caption "$win" "英文打字考试：正确数=2，正确率=50%，" >/dev/null
xdotool type "e"
wait "$listener" || { cat "$E2E_TMP/events"; fail "the fifth character was not heard"; }
sed '/^listening$/d; $d' "$E2E_TMP/events" >"$E2E_TMP/four"
sed 's/^/event: /' "$E2E_TMP/four"
inserts=$(grep -c "^insert 输入行 1 " "$E2E_TMP/four" || true)
others=$(grep -v "^focus " "$E2E_TMP/four" | grep -vc "^insert 输入行 1 " || true)
[ "$inserts" -eq 4 ] || fail "$inserts inserts for 4 characters typed"
[ "$others" -eq 0 ] || fail "$others other text changes for 4 characters typed"
echo "PASS: a screen reader hears each typed character once, and the menu's commands only"
