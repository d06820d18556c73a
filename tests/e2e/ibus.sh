#!/usr/bin/env bash
# Chinese through a real input method (ibus with libpinyin) in a real X server: phrases committed
# one after another fill the first line, the phrase that completes it runs past its end and is
# cut, and the input moves on to the next line without the phrase being committed twice (which
# once recursed until the program crashed). Then Stop, clicked in the middle of a composition,
# leaves nothing pending: the next run starts clean.
set -euo pipefail
program=${1:?usage: ibus.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
for tool in ibus-daemon dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh --test installs it)"; exit 77; }
done
[ -x /usr/libexec/ibus-engine-libpinyin ] || { echo "SKIP: ibus-libpinyin is not installed"; exit 77; }

# ibus needs a session bus of its own.
if [ -z "${CLAVORIN_IN_DBUS_SESSION:-}" ]; then
    CLAVORIN_IN_DBUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
source "$here/xlib.sh"
start_atspi

# 40 times 中文: the first line (69 characters on a 1024 px screen) ends in the middle of a phrase.
printf '中文%.0s' $(seq 40) >"$E2E_TMP/zh.txt"

start_x 1024x768
ibus-daemon --replace --xim --daemonize --panel=disable 2>/dev/null
ready=
for i in $(seq 100); do ibus engine xkb:us::eng 2>/dev/null && ready=1 && break; sleep 0.2; done
# An ibus that does not come up here is this machine's problem, not the program's.
[ -n "$ready" ] || { echo "SKIP: ibus-daemon did not come up"; exit 77; }
QT_IM_MODULE=ibus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

open_file "$win" alt+c "$E2E_TMP/zh.txt"
xdotool key alt+b
sleep 0.3

for i in $(seq 100); do ibus engine libpinyin 2>/dev/null && break; sleep 0.2; done
[ "$(ibus engine 2>/dev/null)" = libpinyin ] || { echo "SKIP: ibus could not switch to libpinyin"; exit 77; }
for i in $(seq 35); do
    xdotool type --delay 30 zhongwen
    xdotool key space
    sleep 0.1
done
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while the phrase completed the line"
xdotool type --delay 30 wen
xdotool key space
# 69 characters on the first line and 1 on the second, all right.
caption=$(wait_for_caption "$win" "中文打字考试：正确数=70，正确率=100%，用时=")
echo "caption: $caption"

# A composition under way (ibus takes Alt+S for itself then), and a click on Stop.
stop_in_composition "$win" click
ibus exit 2>/dev/null || true
echo "PASS: phrases committed through ibus fill a line and move on to the next, each character once;"
echo "      Stop in the middle of a composition leaves nothing for the next run"
