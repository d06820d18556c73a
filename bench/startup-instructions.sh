#!/usr/bin/env bash
# Instructions from the start of each program to its first frame (callgrind, cut where the first
# frame is flushed to the X server), in a private X server of each size: deterministic, unlike the
# clock on a virtual machine. Prints the program's count beside the floor's, and OTHER's if given.
#   startup-instructions.sh PROGRAM FLOOR [OTHER]
set -euo pipefail
usage="usage: startup-instructions.sh PROGRAM FLOOR [OTHER]"
program=${1:?$usage}
floor=${2:?$usage}
other=${3:-}
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/xlib.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORMTHEME=
unset QT_QPA_PLATFORM
# Everything is slower under callgrind.
E2E_DEADLINE=300
flush='QBackingStore::flush*'

# first_frame PROGRAM: instructions to its first flush.
first_frame() {
    local dump
    rm -f "$E2E_TMP"/frame.*
    start_program valgrind --tool=callgrind --dump-before="$flush" --callgrind-out-file="$E2E_TMP/frame.%p" "$1"
    wait_until "$1 to flush its first frame" compgen -G "$E2E_TMP/frame.*.1" >/dev/null
    dump=$(compgen -G "$E2E_TMP/frame.*.1" | head -n1)
    # The dump is whole once its totals are written.
    wait_until "the dump of $1 to be written" grep -qE '^(summary|totals):' "$dump"
    stop_program
    awk '/^(summary|totals):/ { print $2; exit }' "$dump"
}

# OTHER's first start sets up its data: that is not what this compares.
if [ -n "$other" ]; then
    start_x 1024x768
    start_program "$other"
    wait_until "$other to show a window" visible_window '.' >/dev/null
    sleep 2
    stop_program
    stop_x
fi

printf '%-12s %14s %14s %8s %8s' size program floor ratio goal
[ -z "$other" ] || printf ' %14s %8s' "$(basename "$other")" ratio
echo
for size in 1024x768 1920x1080; do
    start_x "$size"
    ours=$(first_frame "$program")
    theirs=$(first_frame "$floor")
    printf '%-12s %12.1f M %12.1f M %8.3f %8s' "$size" "$(awk -v n="$ours" 'BEGIN { print n / 1e6 }')" \
        "$(awk -v n="$theirs" 'BEGIN { print n / 1e6 }')" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')" 1.05
    if [ -n "$other" ]; then
        others=$(first_frame "$other")
        printf ' %12.1f M %8.3f' "$(awk -v n="$others" 'BEGIN { print n / 1e6 }')" \
            "$(awk -v a="$others" -v b="$theirs" 'BEGIN { print a / b }')"
    fi
    echo
    stop_x
done
