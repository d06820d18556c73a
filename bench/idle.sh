#!/usr/bin/env bash
# Processor time of a running test with nobody typing, measured from outside the process in a
# private 1920 x 1080 X server: the program loads a sample text through its open dialog, Begin is pressed, and
# after a few seconds to settle the time the process spends on a processor is read over SECONDS.
# The floor (a bare Qt window whose one text box has the focus, its caret blinking, and a 100 ms
# timer writing its caption, as a run's clock does) is measured the same way, alternating with the
# program, PAIRS times; a single pair moves by a fifth or more on a virtual machine, so the medians
# are printed, and the ratio's range over the pairs. The floor without the caption's timer is
# measured alongside: what the bare toolkit spends on a caret alone. Then both are run under
# callgrind and their instructions counted from outside over SECONDS once settled: a figure that
# does not move with the machine's load.
#   idle.sh PROGRAM FLOOR SAMPLE [SECONDS] [PAIRS]
set -euo pipefail
usage="usage: idle.sh PROGRAM FLOOR SAMPLE [SECONDS] [PAIRS]"
program=${1:?$usage}
floor=${2:?$usage}
sample=$(realpath "${3:?$usage}")
seconds=${4:-20}
pairs=${5:-3}
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/xlib.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORMTHEME=
unset QT_QPA_PLATFORM
start_x 1920x1080
# The open dialog is driven over the accessibility bus: the floor runs with it on too, alike.
start_atspi

# Nanoseconds on a processor, all threads of the process: the scheduler's own count where the
# kernel keeps it, clock ticks otherwise.
cpu_ns() {
    local pid=$1 total=0 task ns
    if [ -r "/proc/$pid/schedstat" ]; then
        for task in /proc/"$pid"/task/*; do
            read -r ns _ <"$task/schedstat" 2>/dev/null || continue
            total=$((total + ns))
        done
        echo "$total"
    else
        awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($14 + $15) * 1e9 / hz }' "/proc/$pid/stat"
    fi
}

# measure: percent of one core that PROGRAM_PID takes over the next SECONDS.
measure() {
    local before after
    sleep 3
    before=$(cpu_ns "$PROGRAM_PID")
    sleep "$seconds"
    after=$(cpu_ns "$PROGRAM_PID")
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while it was measured"
    awk -v ns=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f", ns / (s * 1e9) * 100 }'
}

# The median of its arguments.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# ratio A B: A / B to two places.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'
}

# measure_floor MODE ARRAY: the floor started with MODE, focused, measured, and the figure added to
# ARRAY (in this shell, so that a failure ends the script).
measure_floor() {
    local -n figures=$2
    local win
    start_program "$floor" "$1"
    win=$(wait_for_window '^Floor')
    focus_window "$win"
    figures+=("$(measure)")
    stop_program
}

ours=() theirs=() caretOnly=() ratios=()
for _ in $(seq "$pairs"); do
    start_program "$program"
    win=$(wait_for_window '^Clavorin$')
    focus_window "$win"
    open_file "$win" alt+e "$sample"
    xdotool key alt+b
    wait_for_caption "$win" "英文打字考试：正确数=0" >/dev/null
    ours+=("$(measure)")
    stop_program

    measure_floor tick theirs
    measure_floor caret caretOnly
    ratios+=("$(ratio "${ours[-1]}" "${theirs[-1]}")")
done

sorted=$(printf '%s\n' "${ratios[@]}" | sort -g)
printf '%-40s %10s %10s %8s %12s %8s\n' "" program floor ratio range goal
printf '%-40s %9.3f%% %9.3f%% %8.2f %12s %8s\n' "a run with no typing, ${pairs} x ${seconds} s" "$(median "${ours[@]}")" \
    "$(median "${theirs[@]}")" "$(median "${ratios[@]}")" "$(head -n1 <<<"$sorted")-$(tail -n1 <<<"$sorted")" 1.00
printf '%-40s %10s %9.3f%% %8.2f\n' "  the floor without its caption's timer" "" "$(median "${caretOnly[@]}")" \
    "$(ratio "$(median "${caretOnly[@]}")" "$(median "${theirs[@]}")")"

# counted_rate: instructions per second PROGRAM_PID (run under callgrind, dumping to
# $E2E_TMP/idle.out.*) executes over the next SECONDS.
counted_rate() {
    local dump
    sleep 3
    callgrind_control -z "$PROGRAM_PID" >/dev/null
    sleep "$seconds"
    callgrind_control -d "$PROGRAM_PID" >/dev/null
    dump=$(ls -t "$E2E_TMP"/idle.out.* | head -n1)
    awk -v s="$seconds" '/^(summary|totals):/ { printf "%.0f\n", $2 / s; exit }' "$dump"
    stop_program
    rm -f "$E2E_TMP"/idle.out.*
}
counted=(valgrind --tool=callgrind --callgrind-out-file="$E2E_TMP/idle.out.%p")
# Everything is slower under callgrind.
E2E_DEADLINE=300
start_program "${counted[@]}" "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$sample"
xdotool key alt+b
wait_for_caption "$win" "英文打字考试：正确数=0" >/dev/null
ourRate=$(counted_rate)
start_program "${counted[@]}" "$floor" tick
win=$(wait_for_window '^Floor')
focus_window "$win"
floorRate=$(counted_rate)
printf '%-40s %10s %10s %8s %12s %8s\n' "" program floor ratio "" goal
printf '%-40s %8.2f M %8.2f M %8.2f %12s %8s\n' "  instructions per second, callgrind" "$(ratio "$ourRate" 1000000)" \
    "$(ratio "$floorRate" 1000000)" "$(ratio "$ourRate" "$floorRate")" "" 1.40
