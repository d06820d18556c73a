#!/usr/bin/env bash
# What Orca itself says, read from its debug log (its speech goes nowhere): nothing before Begin
# leaves it in a typing line; Begin has it say the first typing line's name and role; the next line
# is said when the input moves on to it; at Stop the result box is read, its figures too, and its
# details button is said to be one that opens them, collapsed or expanded; after Stop and a second
# Begin the first line is said again.
# On X11, then on Wayland (weston, nested in the same X server).
set -euo pipefail
program=${1:?usage: orca.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
require orca weston script
require_qt_wayland
start_atspi


# A narrow screen, so that the first line is short: Orca answers each key before the program gets
# it. The line is found from the program (AT-SPI); the text has no spaces, so it is the text's start.
text=$(printf 'abcdefghij%.0s' $(seq 20))
printf '%s\n' "$text" >"$E2E_TMP/text.txt"

start_x 480x600
log=$E2E_TMP/orca.log
# Orca will not start while another Orca of the same user runs where it can see it (it looks with
# pgrep): a second test command's e2e_orca, a user's own, or one still ending. Each test's Orca is
# alone in a process namespace of its own (and goes with it: when unshare ends, so does Orca). Where
# no namespace can be made, one at a time, by a lock all test commands share, once no other is left.
alone=()
for way in "unshare --pid --fork --mount-proc --kill-child" \
    "unshare --user --map-current-user --pid --fork --mount-proc --kill-child"; do
    if $way true 2>/dev/null; then
        alone=($way)
        break
    fi
done
if [ ${#alone[@]} -eq 0 ]; then
    exec 9>"${TMPDIR:-/tmp}/clavorin-e2e-orca.lock"
    flock 9
    other_orca() { pgrep -u "$(id -u)" -x orca >/dev/null; }
    wait_until --now "pgrep -a -u $(id -u) -x orca" "no other Orca of this user (Orca won't start beside one)" eval '! other_orca'
fi
# Never with --replace: that ends every Orca of the user, a user's own included. Its log is written
# a line at a time only to a terminal: it writes to one of script's, which passes it on to the file.
background script --quiet --flush --command "sh -c 'echo \$\$ >$E2E_TMP/orca.pid; exec ${alone[*]} orca --debug-file=/dev/tty'" \
    "$log" </dev/null >/dev/null
# Orca 43 logs "Starting ATSPI registry", Orca 48 "Starting Atspi main event loop".
wait_until --now "tail -n 3 '$log'" "Orca to start listening" grep -qE "ORCA: Starting (ATSPI registry|Atspi main event loop)" "$log"
orca_pid=$(cat "$E2E_TMP/orca.pid")
# Ended, and gone, with the test: script starts it in a session of its own, which the test's end
# doesn't reach.
end_orca() {
    local clock_used clock_last clock_stat
    kill -TERM "$orca_pid" 2>/dev/null || return 0
    wait_clock_start
    while kill -0 "$orca_pid" 2>/dev/null; do
        wait_clock_over 10 && { kill -KILL "$orca_pid" 2>/dev/null || true; break; }
        sleep 0.1
    done
}
trap 'end_orca; cleanup' EXIT

# Orca's lines for a change of its place: Orca 43 "ORCA: Changing locusOfFocus from [text | NAME]
# to [frame | NAME]", Orca 48 "FOCUS MANAGER: Changing locus of focus from [text: 'NAME'] to
# [frame: 'NAME']"; moved_to ROLE NAME-START: a change of place to such an object.
moves='Changing locus(Of| of )[Ff]ocus'
moved_to() { printf '%s' "$moves .* to \[$1( \| |: ')${2:-}"; }
# mark: the length of Orca's log now; said_since MARK TEXT: Orca has said something starting with
# TEXT since the mark.
mark() { wc -l <"$log"; }
said_since() { tail -n "+$(($1 + 1))" "$log" | grep -q -F "SPEECH OUTPUT: '$2"; }
wait_said() {
    wait_until --now "tail -n +$(($1 + 1)) '$log' | grep -E 'SPEECH OUTPUT|locusOfFocus|locus of focus|state-changed:focused' | tail -n 8 | tr '\n' ' '" \
        "Orca to say '$2'" said_since "$1" "$2"
    echo "Orca said: $2"
}
# Before Begin, Orca never took a typing line for its place: Begin would then say nothing.
# never_in_a_typing_line MARK: since the mark.
never_in_a_typing_line() {
    if tail -n "+$(($1 + 1))" "$log" | grep -qE "$(moved_to text 输入行)"; then
        fail "before Begin Orca was left in a typing line: $(grep -E "$moves" "$log" | tail -n 1)"
    fi
}

# begin MARK: Begin by its key, once the main window has the keyboard; Orca, never in a typing line
# since the mark, says the first one. stop: Stop, and the result box said and closed; the keyboard
# back in the main window (after_box gives it back where no window manager does).
begin() {
    local at
    /usr/bin/python3 "$E2E_DIR/atspi.py" active "$E2E_DEADLINE" || fail "the main window never had the keyboard"
    never_in_a_typing_line "$1"
    at=$(mark)
    xdotool key alt+b
    wait_said "$at" "输入行 1 text"
}
stop() {
    local at closed_at
    at=$(mark)
    xdotool key alt+s
    # An alert, which Orca reads whole: its title, then the result.
    wait_said "$at" "alert 考试结束"
    wait_said "$at" "英文打字考试：正确数="
    # The details button, the first time: said as a button that opens the details, collapsed; not
    # as a check box. Pressed, it is expanded (Qt 6.4 passes no change of that state on to AT-SPI:
    # Orca says it when it comes to the button, not when it changes).
    if [ -z "${details_heard:-}" ]; then
        at=$(mark)
        /usr/bin/python3 "$E2E_DIR/atspi.py" focus "详细信息…" "$E2E_DEADLINE"
        wait_said "$at" "详细信息…"
        said=$(tail -n "+$((at + 1))" "$log" | grep -F "SPEECH OUTPUT: '详细信息…" | tail -n 1)
        echo "Orca said: $said"
        case "$said" in
        *"check box"*) fail "Orca takes the details button for a check box: $said" ;;
        *collapsed*) ;;
        *) fail "Orca doesn't say that the details are collapsed: $said" ;;
        esac
        /usr/bin/python3 "$E2E_DIR/atspi.py" press "详细信息…" "$E2E_DEADLINE"
        expanded() { /usr/bin/python3 "$E2E_DIR/atspi.py" states "隐藏详细信息" 5 2>/dev/null | grep -qw expanded; }
        wait_until --now '/usr/bin/python3 "$E2E_DIR/atspi.py" states "隐藏详细信息" 5' \
            "the details button expanded once pressed" expanded
        details_heard=1
    fi
    # Its OK pressed as Orca's user would (a key at once would be taken for the line's: the box
    # waits a moment before it takes keys).
    closed_at=$(mark)
    /usr/bin/python3 "$E2E_DIR/atspi.py" press OK "$E2E_DEADLINE"
    /usr/bin/python3 "$E2E_DIR/atspi.py" absent 考试结束 "$E2E_DEADLINE" || fail "the result box did not close"
    after_box "$closed_at"
}
# back_in_frame MARK: since the mark, Orca's last place is the main window itself. Where the box
# was a window of its own (X11), Orca takes the main window for the active one only once it has
# dealt with its activation; a focus change before that, Begin's, it leaves unsaid, and it says the
# window instead.
back_in_frame() {
    tail -n "+$(($1 + 1))" "$log" | grep -E "$moves" | tail -n 1 | grep -qE "$(moved_to frame)"
}
# run MARK: a run into the second line, stopped; one stopped in the first line; a third begun.
run() {
    local at line1
    begin "$1"
    line1=$(/usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 1" "$E2E_DEADLINE")
    at=$(mark)
    xdotool type --delay 30 "$line1"
    wait_said "$at" "输入行 2 text"
    stop
    at=$(mark)
    begin "$at"
    stop
    at=$(mark)
    begin "$at"
}

# X11.
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"
open_file "$win" alt+e "$E2E_TMP/text.txt"
after_box() {
    focus_window "$win"
    wait_until --now "tail -n +$(($1 + 1)) '$log' | grep -E '$moves' | tail -n 2 | tr '\n' ' '" \
        "Orca back in the main window" back_in_frame "$1"
}
run 0
echo "X11: Orca said the first line at Begin, the second as the input moved on, the first again at the next Begin"
stop_program

# Wayland: weston nested in the same X server, the program one of its clients.
socket=clavorin-orca
background weston --backend=x11-backend.so --use-pixman --socket=$socket --width=480 --height=600 \
    --idle-time=0 >"$E2E_TMP/weston.log" 2>&1
wait_until --now 'tail -5 "$E2E_TMP/weston.log"' "weston to come up" test -S "$XDG_RUNTIME_DIR/$socket"
export WAYLAND_DISPLAY=$socket
start=$(mark)
compositor=$(xwininfo -root -tree | awk '/Weston Compositor/ {print $1; exit}')
xdotool windowfocus --sync "$compositor" 2>/dev/null || true
QT_QPA_PLATFORM=wayland start_program "$program"
/usr/bin/python3 "$E2E_DIR/atspi.py" frame Clavorin "$E2E_DEADLINE" >/dev/null || fail "no window on Wayland"
open_in_compositor "$E2E_TMP/text.txt"
# The box is inside the window: Orca's active window never changed.
after_box() { :; }
run "$start"
echo "PASS: Orca says the typing line at Begin and at each new line, on X11 and on Wayland"
