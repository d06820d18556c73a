#!/usr/bin/env bash
# A whole English run as a user does it, in a real X server: load a sample text through the open
# dialog, Begin, type the first line and a few characters of the second (one of them wrong), Stop,
# and read the figures in the caption and the result box.
set -euo pipefail
program=${1:?usage: typing.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"

sample=$(dirname "$program")/english-lighthouse.txt
[ -f "$sample" ] || fail "no sample text beside the program: $sample"

start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

open_file "$win" alt+e "$sample"
echo "loaded: $(xdotool getwindowname "$win")"

# The practice text: the file's lines joined by one space each, trimmed; 139 columns to a line
# on a 1024 px screen, each line trimmed of spaces.
trim() { local s=$1; s=${s#"${s%%[! ]*}"}; echo -n "${s%"${s##*[! ]}"}"; }
joined=$(trim "$(tr '\n' ' ' <"$sample")")
line1=$(trim "${joined:0:139}")
line2=$(trim "${joined:139:139}")
typed2="${line2:0:4}#${line2:5:5}"  # the fifth character wrong

xdotool key alt+b
sleep 0.3
xdotool type --delay 15 "$line1"
xdotool type --delay 15 "$typed2"

right=$((${#line1} + ${#typed2} - 1))
all=$((${#line1} + ${#typed2}))
accuracy=$(awk -v n="$right" -v a="$all" 'BEGIN { printf "%.2f", n / a * 100 }' | sed 's/0*$//; s/\.$//')
caption=$(wait_for_caption "$win" "英文打字考试：正确数=$right，正确率=$accuracy%，用时=")
echo "caption: $caption"

xdotool key alt+s
result=$(wait_for_window '^考试结束$')
echo "result box: $(xdotool getwindowname "$result")"
close_box "$result"
focus_window "$win"
xdotool key alt+x
wait_for_exit 10 || fail "Alt+X did not end the program after the run"
echo "PASS: loaded, typed ${all} characters with one wrong, caption and result box as expected"
