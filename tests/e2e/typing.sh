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

# The text as the program deals it: the file's lines joined by spaces, 139 columns a line.
trim() { local s=$1; s=${s#"${s%%[! ]*}"}; echo -n "${s%"${s##*[! ]}"}"; }
joined=$(trim "$(tr '\n' ' ' <"$sample")")
line1=$(trim "${joined:0:139}")
line2=$(trim "${joined:139:139}")
typed2="${line2:0:4}#${line2:5:5}"  # the fifth character wrong

# Begin with Alt let go before B, as fast typists do, and a stray Alt tap between the lines: the
# keys after each still go to the line.
xdotool keydown alt keydown b keyup alt keyup b
wait_until "a run to begin" caption_is "$win" '英文打字考试：正确数=0，正确率=0%，*'
xdotool type --delay 15 "$line1"
xdotool key alt
xdotool type --delay 15 "$typed2"

right=$((${#line1} + ${#typed2} - 1))
all=$((${#line1} + ${#typed2}))
accuracy=$(awk -v n="$right" -v a="$all" 'BEGIN { printf "%.2f", n / a * 100 }' | sed 's/0*$//; s/\.$//')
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
echo "PASS: loaded, typed ${all} characters with one wrong, caption and result box as expected"
