#!/usr/bin/env bash
# Chinese through fcitx5 (pinyin) in a real X server: a phrase is checked as it is committed, and
# Stop (Alt+S, which fcitx5 lets through) in the middle of a composition ends it: nothing is left
# drawn in the locked line, and after Begin the next phrase is the first input.
set -euo pipefail
program=${1:?usage: fcitx5.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
for tool in fcitx5 fcitx5-remote dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh --test installs it)"; exit 77; }
done
ls /usr/lib/*/fcitx5/libpinyin.so >/dev/null 2>&1 || { echo "SKIP: fcitx5-chinese-addons is not installed"; exit 77; }

# fcitx5 talks to the program over a session bus of its own.
if [ -z "${CLAVORIN_IN_DBUS_SESSION:-}" ]; then
    CLAVORIN_IN_DBUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
source "$here/xlib.sh"
start_atspi

# A private configuration: US keyboard, then pinyin.
export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config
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
fcitx5 -d --disable=classicui,clipboard,notificationitem,kimpanel >"$E2E_TMP/fcitx5.log" 2>&1
QT_IM_MODULE=fcitx QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+c "$E2E_TMP/zh.txt"
xdotool key alt+b
sleep 0.5

ready=
for i in $(seq 50); do fcitx5-remote -o 2>/dev/null; [ "$(fcitx5-remote 2>/dev/null)" = 2 ] && ready=1 && break; sleep 0.2; done
# An fcitx5 that does not come up here is this machine's problem, not the program's.
[ -n "$ready" ] || { echo "SKIP: fcitx5 did not come up"; fcitx5-remote -e 2>/dev/null || true; exit 77; }

xdotool type --delay 50 zhongwen
xdotool key space
caption=$(wait_for_caption "$win" "中文打字考试：正确数=2，正确率=100%，用时=")
echo "a phrase: $caption"
stop_in_composition "$win" alt+s
fcitx5-remote -e 2>/dev/null || true
echo "PASS: fcitx5 commits are checked, and Stop in the middle of a composition leaves nothing for the next run"
