#!/usr/bin/env bash
# Chinese through fcitx5 (pinyin) in a real X server: a phrase is checked as it is committed, and
# Stop (Alt+S, which fcitx5 lets through) in the middle of a composition ends it: nothing is left
# drawn in the locked line, and after Begin the next phrase is the first input.
set -euo pipefail
program=${1:?usage: fcitx5.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require fcitx5 fcitx5-remote
ls /usr/lib/*/fcitx5/libpinyin.so >/dev/null 2>&1 || skip "fcitx5-chinese-addons is not installed"
start_atspi

# A private configuration (the test's own HOME): US keyboard, then pinyin.
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
printf '中文%.0s' $(seq 40) >"$E2E_TMP/zh.txt"

start_x 1024x768
background fcitx5 --disable=classicui,clipboard,notificationitem,kimpanel
QT_IM_MODULE=fcitx start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+c "$E2E_TMP/zh.txt"
begin_run "$win"

# fcitx5-remote prints 2 once the input method is active in the focused input context.
pinyin_on() { fcitx5-remote -o 2>/dev/null; [ "$(fcitx5-remote 2>/dev/null)" = 2 ]; }
wait_until "fcitx5 to come up and switch to pinyin" pinyin_on

type_phrase 1 zhongwen
caption=$(wait_for_caption "$win" "中文打字考试：正确数=2，正确率=100%，用时=")
echo "a phrase: $caption"
stop_in_composition "$win" alt+s 1
fcitx5-remote -e 2>/dev/null || true
echo "PASS: fcitx5 commits are checked, and Stop in the middle of a composition leaves nothing for the next run"
