#!/usr/bin/env bash
# Loads the sample English text through the real file dialog in a real X server, types the first
# line and part of the second with one mistake (and a stray Alt), and reads the figures in the
# caption and in the result box.
set -euo pipefail
program=${1:?usage: typing.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi

sample=$(cd "$(dirname "$program")" && pwd)/english-lighthouse.txt
[ -f "$sample" ] || fail "no sample text beside the program: $sample"

start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

open_file "$win" alt+e "$sample"
echo "loaded: $(xdotool getwindowname "$win")"

# The first two lines as the program dealt them, 139 columns at 1024 px: the file's lines joined by
# spaces (a blank line makes two), trimmed.
line1=$(/usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 1" "$E2E_DEADLINE")
line2=$(/usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 2" "$E2E_DEADLINE")
[ "$line1" = "The Keeper of the Northern Light  On the last rock before the open sea there stood a white tower, and in the tower lived a keeper named Ada" ] ||
    fail "the first line is dealt as '$line1'"
typed2="${line2:0:4}#${line2:5:5}"  # the fifth character wrong

# Begin with Alt let go before B, as fast typists do, and a stray Alt tap between the lines: the
# keys after each still go to the line.
xdotool keydown alt keydown b keyup alt keyup b
wait_until "a run to begin" caption_is "$win" '英文打字考试：正确数=0，正确率=0%，*'
xdotool type --delay 15 "$line1"
xdotool key alt
xdotool type --delay 15 "$typed2"

# 149 characters typed, one wrong: 148 right, 99.33 %.
right=148
accuracy=99.33
caption=$(wait_for_caption "$win" "英文打字考试：正确数=$right，正确率=$accuracy%，用时=")
echo "caption: $caption"

# The box says the same figures as the caption: one more label saying them once it is up.
figures="英文打字考试：正确数=$right，正确率=$accuracy%，用时="
saying() { /usr/bin/python3 "$E2E_DIR/atspi.py" count label "$figures" "$E2E_DEADLINE"; }
before=$(saying)
xdotool key alt+s
result=$(wait_for_window '^考试结束$')
box_says() { [ "$(saying)" -gt "$before" ]; }
wait_until --now saying "the result box to say $figures" box_says
echo "result box: $(xdotool getwindowname "$result"), saying $figures..."
close_box "$result"
focus_window "$win"
xdotool key alt+x
wait_for_exit || fail "Alt+X did not end the program after the run"
echo "PASS: loaded, typed 149 characters with one wrong, caption and result box as expected"
