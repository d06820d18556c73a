#!/usr/bin/env bash
# Chinese through a real input method (ibus with libpinyin) in a real X server: phrases committed
# one after another fill the first line, the phrase that completes it runs past its end and goes on
# into the next line, where the input moves on, without the phrase being committed twice (which
# once recursed until the program crashed). Then Stop, clicked in the middle of a composition,
# leaves nothing pending: the next run starts clean. The pinyin engine starts from an empty user
# dictionary in the test's own HOME, so what it learned elsewhere can't change its choices.
set -euo pipefail
program=${1:?usage: ibus.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require ibus-daemon ibus
[ -x /usr/libexec/ibus-engine-libpinyin ] || skip "ibus-libpinyin is not installed"
start_atspi
export GSETTINGS_BACKEND=memory

# 40 times 中文: the first line (69 characters on a 1024 px screen) ends in the middle of a phrase.
printf '中文%.0s' $(seq 40) >"$E2E_TMP/zh.txt"

start_x 1024x768
background ibus-daemon --replace --xim --panel=disable 2>"$E2E_TMP/ibus.log"
engine_is() { [ "$(ibus engine 2>/dev/null)" = "$1" ]; }
# Switching answers with an error while the engine is still starting: what counts is the engine in use.
set_engine() { engine_is "$1" || { ibus engine "$1" 2>/dev/null || true; engine_is "$1"; }; }
wait_until --now 'cat "$E2E_TMP/ibus.log"' "ibus to come up" set_engine xkb:us::eng
QT_IM_MODULE=ibus start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

open_file "$win" alt+c "$E2E_TMP/zh.txt"
begin_run "$win"
wait_until "ibus to switch to libpinyin" set_engine libpinyin

# The premise: the first line ends in the middle of a phrase (an odd number of characters, the
# last one 中), or no phrase runs past a line's end and the rest proves nothing.
line_text() { /usr/bin/python3 "$E2E_DIR/atspi.py" text "$1" "$E2E_DEADLINE" || fail "no text in $1"; }
reference=$(line_text "参考行 1")
[ "${#reference}" -eq 69 ] && [ "${reference: -1}" = 中 ] ||
    fail "the first reference line has ${#reference} characters ending in '${reference: -1}': no phrase would run past its end"
# Each phrase checked before the next is typed.
for i in $(seq 34); do
    type_phrase 1 zhongwen
    wait_for_caption "$win" "中文打字考试：正确数=$((2 * i))，正确率=100%，" >/dev/null
done
# The 35th completes the line with 中; 文 runs past it and begins the second line, which starts
# with 文.
type_phrase 1 zhongwen
wait_for_caption "$win" "中文打字考试：正确数=70，正确率=100%，" >/dev/null
# Read from the lines themselves, not the totals: the first typing line is the reference, the second
# holds the phrase's 文 alone.
[ "$(line_text "输入行 1")" = "$reference" ] || fail "the first typing line is '$(line_text "输入行 1")'"
[ "$(line_text "输入行 2")" = 文 ] || fail "the second typing line is '$(line_text "输入行 2")', not the phrase's rest '文'"
type_phrase 2 zhongwen
# 69 characters on the first line and 3 on the second, all right.
caption=$(wait_for_caption "$win" "中文打字考试：正确数=72，正确率=100%，用时=")
echo "caption: $caption"

# A composition under way in line 2 (ibus takes Alt+S for itself then), and a click on Stop.
stop_in_composition "$win" click 2
ibus exit 2>/dev/null || true
echo "PASS: phrases committed through ibus fill a line and go on into the next, each character once;"
echo "      Stop in the middle of a composition leaves nothing for the next run"
