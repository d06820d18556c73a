#!/usr/bin/env bash
# What a screen reader hears of the program, over AT-SPI from outside the process: the menu bar
# holds the six commands only (the diamonds are drawn, not items); each character typed is one
# insert into the typing line, also a wrong one and a full-width one, with no other text changes;
# the focus is said of the typing line that takes the input, after Begin and at the next line; the
# reference line reads as its text, and each typed character's colour says right or wrong. A command
# pressed over AT-SPI while the file dialog is up does nothing.
set -euo pipefail
program=${1:?usage: screenreader.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi

# Two lines of 139 columns: no spaces, so that the first line is the text's first 139 characters.
text=$(printf 'abcdefghij%.0s' $(seq 20))
line1=${text:0:139}
printf '%s\n' "$text" >"$E2E_TMP/text.txt"
start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

menu=$(/usr/bin/python3 "$E2E_DIR/atspi.py" menu "$E2E_DEADLINE" | tr '\n' ' ')
echo "menu items: $menu"
[ "$menu" = "英文(E) 中文(C) 开始(B) 停止(S) 退出(X) 帮助(H) " ] || fail "the menu bar holds other items: $menu"

open_file "$win" alt+e "$E2E_TMP/text.txt"
# Begin pressed through the accessibility bus under the open dialog: no run starts beneath it.
xdotool key alt+e
wait_until "a file dialog after Alt+E" visible_window '^打开英文练习文本$' >/dev/null
[ "$(/usr/bin/python3 "$E2E_DIR/atspi.py" enabled "开始(B)" "$E2E_DEADLINE")" = enabled ] ||
    fail "开始(B) is not enabled under the dialog"
/usr/bin/python3 "$E2E_DIR/atspi.py" press "开始(B)" "$E2E_DEADLINE"
stop_state=$(/usr/bin/python3 "$E2E_DIR/atspi.py" enabled "停止(S)" "$E2E_DEADLINE")
[ "$stop_state" = disabled ] || fail "开始(B) pressed over AT-SPI under the file dialog started a run"
focus_window "$(visible_window '^打开英文练习文本$')"
xdotool key Escape
wait_until "the file dialog to close" sh -c "! xdotool search --onlyvisible --name '^打开英文练习文本\$' >/dev/null 2>&1"
caption_is "$win" "*text.txt" || fail "the caption changed under the dialog: $(xdotool getwindowname "$win")"
focus_window "$win"
# Listens from before Begin up to the first character typed into the second line: every event of
# what was done before has been heard by then.
/usr/bin/python3 "$E2E_DIR/atspi.py" listen "insert 输入行 2 0 " "$E2E_DEADLINE" >"$E2E_TMP/events" &
listener=$!
wait_until "the listener to start" grep -q listening "$E2E_TMP/events"
begin_run "$win"
xdotool type --delay 100 "abX"
# A character outside the keymap: xdotool maps it to a spare key first.
xdotool type --delay 400 "ｄ"
wait_for_caption "$win" "英文打字考试：正确数=2，正确率=50%，" >/dev/null
# The reference line is there to be read; each typed character says whether it is right.
reference=$(/usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 1" "$E2E_DEADLINE")
[ "$reference" = "$line1" ] || fail "参考行 1 reads '$reference'"
right=$(/usr/bin/python3 "$E2E_DIR/atspi.py" attributes "输入行 1" 0 "$E2E_DEADLINE")
wrong=$(/usr/bin/python3 "$E2E_DIR/atspi.py" attributes "输入行 1" 2 "$E2E_DEADLINE")
echo "attributes: right $right, wrong $wrong"
case "$right" in *"fg-color:0,255,0"*"[0, 2)") ;; *) fail "the right characters read as $right" ;; esac
case "$wrong" in *"fg-color:255,0,0"*"[2, 4)") ;; *) fail "the wrong characters read as $wrong" ;; esac
xdotool type --delay 15 "${line1:4}"
wait_for_caption "$win" "英文打字考试：正确数=137，" >/dev/null
xdotool type "x"
wait "$listener" || { cat "$E2E_TMP/events"; fail "the first character of the second line was not heard"; }
sed '/^listening$/d' "$E2E_TMP/events" >"$E2E_TMP/heard"
grep -v '^insert 输入行 1 ' "$E2E_TMP/heard" | sed 's/^/event: /'
inserts=$(grep -c "^insert 输入行 1 " "$E2E_TMP/heard" || true)
others=$(grep -v "^focus " "$E2E_TMP/heard" | grep -v "^insert 输入行 [12] " | grep -c . || true)
[ "$inserts" -eq 139 ] || fail "$inserts inserts into the first line for 139 characters typed"
[ "$others" -eq 0 ] || fail "$others other text changes while typing"
# The screen reader follows the input: the last focus before the first character is the first
# typing line (Begin was a menu command), and the second line has it before its first character.
before_first=$(sed -n '/^insert 输入行 1 /q; /^focus /p' "$E2E_TMP/heard" | tail -n1)
[ "$before_first" = "focus 输入行 1" ] || fail "after Begin the focus was last said of '${before_first#focus }'"
before_second=$(sed -n '/^insert 输入行 2 /q; /^focus /p' "$E2E_TMP/heard" | tail -n1)
[ "$before_second" = "focus 输入行 2" ] || fail "at the second line the focus was last said of '${before_second#focus }'"
echo "PASS: a screen reader hears each typed character once, the focus move to each line, and the menu's commands only"
