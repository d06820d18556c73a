# Helpers for the end-to-end tests: a private Xvfb, the program under test, and xdotool.
# Sourced by the test scripts. Every test runs in a world of its own: its own HOME and XDG folders,
# its own D-Bus session (this file starts the script again inside one) and an X display chosen free
# when it starts. Every wait is for a condition, with a deadline, never for a fixed time.
# A missing tool skips the test, or fails it under the test command (tests/tools.sh).

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# How long a condition may take before the test fails, in seconds of a quiet machine: generous,
# since a met condition ends the wait at once and a sanitizer build can be slow. A busy machine gets
# longer by the wall clock (see wait_clock_over).
E2E_DEADLINE=${CLAVORIN_E2E_DEADLINE:-60}
# The cores this test may run on (nproc counts those of its affinity).
E2E_CORES=$(nproc)

source "$E2E_DIR/../tools.sh"
require Xvfb xdotool xdpyinfo dbus-run-session

# A wait's clock. A deadline is counted in a quiet machine's seconds: each moment by the wall clock
# counts as much as the machine could give this test of it, at most 1, at least 1/40. That is the
# cores over the load average, where the load is spread over the cores this test may run on: the
# machine's load, times the share of it on those cores (how busy they are against how busy all
# are, from /proc/stat since the wait began). So at load 25 on two cores a 60-s deadline is 12.5
# minutes by the wall clock, and a test pinned to two idle cores of a loaded machine waits as on a
# quiet one; a stuck program still fails. Used as "local clock_used clock_last clock_stat;
# wait_clock_start" and then "wait_clock_over SECONDS" (dynamic scope: each wait has its own clock,
# nested waits included).
E2E_CPUS_ALL=$(grep -c '^cpu[0-9]' /proc/stat)
E2E_ALLOWED=" "
for range in $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' ' '); do
    for cpu in $(seq "${range%-*}" "${range#*-}"); do E2E_ALLOWED+="$cpu "; done
done
# cpu_times: "BUSY TOTAL" of the allowed cores, then of all, in clock ticks.
cpu_times() {
    local name user nice system idle iowait irq softirq steal rest busy total ab=0 at=0 allb=0 allt=0
    while read -r name user nice system idle iowait irq softirq steal rest; do
        case $name in cpu[0-9]*) ;; *) continue ;; esac
        total=$((user + nice + system + idle + iowait + irq + softirq + steal))
        busy=$((total - idle - iowait))
        allb=$((allb + busy)) allt=$((allt + total))
        case $E2E_ALLOWED in *" ${name#cpu} "*) ab=$((ab + busy)) at=$((at + total)) ;; esac
    done </proc/stat
    echo "$ab $at $allb $allt"
}
wait_clock_start() {
    clock_used=0
    clock_last=${EPOCHREALTIME/[.,]/}
    clock_stat=$(cpu_times)
}
# wait_clock_over SECONDS: whether the wait has had SECONDS of a quiet machine's time.
wait_clock_over() {
    local now=${EPOCHREALTIME/[.,]/} load rest slowness ab at allb allt ab0 at0 allb0 allt0 mine all
    read -r load rest </proc/loadavg
    read -r ab0 at0 allb0 allt0 <<<"$clock_stat"
    read -r ab at allb allt < <(cpu_times)
    # Busy shares in thousandths; where too little time has passed to tell, the cores are taken to
    # carry their part of the load.
    mine=1000 all=1000
    if [ $((at - at0)) -gt 0 ] && [ $((allt - allt0)) -gt 0 ] && [ $((allb - allb0)) -gt 0 ]; then
        mine=$(((ab - ab0) * 1000 / (at - at0)))
        all=$(((allb - allb0) * 1000 / (allt - allt0)))
        [ "$all" -gt 0 ] || all=1
    fi
    # The load in hundredths, per core, as the cores this test may run on carry it; a factor of 1
    # to 40.
    slowness=$((10#${load/./} * mine / all / E2E_CPUS_ALL))
    ((slowness >= 100)) || slowness=100
    ((slowness <= 4000)) || slowness=4000
    clock_used=$((clock_used + (now - clock_last) * 100 / slowness))
    clock_last=$now
    ((clock_used >= $1 * 1000000))
}

# The first time through: a private HOME and XDG folders, then the whole script again inside a
# D-Bus session of its own.
if [ -z "${E2E_TMP:-}" ]; then
    E2E_TMP=$(mktemp -d /tmp/clavorin-e2e-XXXXXX)
    export E2E_TMP HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config XDG_CACHE_HOME=$E2E_TMP/home/.cache \
        XDG_DATA_HOME=$E2E_TMP/home/.local/share XDG_STATE_HOME=$E2E_TMP/home/.local/state \
        XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_IM_MODULE XMODIFIERS GTK_IM_MODULE
    # In a process group of its own, so that whatever the test started and left behind (an input
    # method's engine still saving what it learned, say) is ended with it.
    status=0
    setsid dbus-run-session -- "$0" "$@" &
    session=$!
    # Ended from outside (a time-out): the test's group goes too.
    trap 'kill -TERM -- "-$session" 2>/dev/null' TERM INT
    # The whole test's budget (CLAVORIN_E2E_BUDGET, set by CTest), in a quiet machine's seconds like
    # every wait: a test stuck outside a wait fails once it has had them. CTest's own time-out is
    # only a backstop far beyond it.
    watchdog=
    if [ -n "${CLAVORIN_E2E_BUDGET:-}" ]; then
        (
            wait_clock_start
            while kill -0 "$session" 2>/dev/null; do
                if wait_clock_over "$CLAVORIN_E2E_BUDGET"; then
                    echo "FAIL: $(basename "$0") ran over its ${CLAVORIN_E2E_BUDGET} s of a quiet machine's time" >&2
                    kill -TERM -- "-$session" 2>/dev/null
                    break
                fi
                sleep 1
            done
        ) &
        watchdog=$!
    fi
    wait "$session" || status=$?
    kill -TERM -- "-$session" 2>/dev/null || true
    [ -z "$watchdog" ] || kill "$watchdog" 2>/dev/null || true
    for attempt in $(seq 50); do
        rm -rf "$E2E_TMP" 2>/dev/null && break
        sleep 0.1
    done
    exit "$status"
fi

XVFB_PID=
PROGRAM_PID=
EXTRA_PIDS=()
# A command that fails outside fail() says where.
set -o errtrace
trap 'status=$?; echo "FAIL: $(basename "$0"):$LINENO: \"$BASH_COMMAND\" exited with status $status" >&2' ERR

cleanup() {
    local pid
    for pid in "$PROGRAM_PID" "${EXTRA_PIDS[@]}" "$XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT

# background COMMAND...: runs COMMAND for the rest of the test; it is ended with the test.
background() {
    "$@" &
    EXTRA_PIDS+=($!)
}

# The test's name for files it leaves: the script and its arguments that are no paths (a window
# manager, a scale), and this run's own mark (its private folder's), so that neither the tests of
# one script nor two test commands at once write the same file.
E2E_NAME=$(basename "$0" .sh)
for arg in "$@"; do
    case $arg in */* | "") ;; *) E2E_NAME+="-$arg" ;; esac
done
E2E_NAME+="-${E2E_TMP##*-}"

fail() {
    local shot="${E2E_SHOT_DIR:-/tmp}/clavorin-e2e-failure-$E2E_NAME.png"
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -silent -window root "$E2E_TMP/failure.png" 2>/dev/null && cp "$E2E_TMP/failure.png" "$shot" &&
            echo "screenshot: $shot" >&2
    fi
    [ -f "$E2E_TMP/program.log" ] && sed 's/^/program: /' "$E2E_TMP/program.log" >&2
    exit 1
}

# wait_until [--now CODE] DESCRIPTION COMMAND...: runs COMMAND until it succeeds; fails the test with
# DESCRIPTION once the deadline has passed (and what the shell CODE prints then: the state the wait
# ended in, not the one it began with), or at once if the program under test has ended.
wait_until() {
    local now_code= what clock_used clock_last clock_stat
    if [ "$1" = --now ]; then
        now_code=$2
        shift 2
    fi
    what=$1
    shift
    wait_clock_start
    until "$@"; do
        [ -z "$PROGRAM_PID" ] || kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while waiting: $what"
        if wait_clock_over "$E2E_DEADLINE"; then
            [ -z "$now_code" ] || what="$what (at the end: $(eval "$now_code" 2>&1 || true))"
            fail "waited ${E2E_DEADLINE} s of a quiet machine's time in vain (load now $(cut -d' ' -f1 /proc/loadavg) on $E2E_CORES cores): $what"
        fi
        sleep 0.05
    done
}

# start_x WxH: a private X server on a free display; sets DISPLAY.
E2E_DISPLAYS=${E2E_DISPLAYS:-100-899}
start_x() {
    local size=$1 attempt n
    # A display number of its own, far from the low ones every test's server would otherwise take
    # in turn: a server still shutting down from the test before removes its sockets as it goes,
    # which took the next server's :0 with them.
    # E2E_DISPLAYS=FIRST-LAST: the numbers to draw from (100-899), for a machine whose other
    # servers use some of these.
    local first=${E2E_DISPLAYS%-*} last=${E2E_DISPLAYS#*-}
    for attempt in $(seq 20); do
        n=$((first + RANDOM % (last - first + 1)))
        [ -e "/tmp/.X$n-lock" ] && continue
        # No auto-repeat: a key whose release comes late on a busy machine would otherwise type twice.
        # No reset when the last client leaves: the check below is such a client, and a server
        # resetting drops a client that connects meanwhile (the program could not connect).
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset -ardelay 65000 >"$E2E_TMP/xvfb.log" 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        # Started is not yet proven: a client must get through before anything runs on it, and the
        # server that answers must be this one: a test alongside may have drawn the same number a
        # moment before (then this server gives up, and the other's answers until it ends).
        if wait_briefly 30 xdpyinfo >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null &&
            [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$XVFB_PID" ]; then
            unset WAYLAND_DISPLAY QT_QPA_PLATFORM
            export QT_QPA_PLATFORMTHEME= LC_ALL=C.UTF-8 LANG=C.UTF-8
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    done
    fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
}

start_program() {
    # A sanitizer build unwinds every allocation fully, so that leaks inside Qt are known by name
    # (tests/lsan.supp): slower, but only the program under test pays for it.
    case "${LSAN_OPTIONS:-}" in
        "" | *fast_unwind_on_malloc=0*) ;;
        *) export LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0" ;;
    esac
    "$@" >"$E2E_TMP/program.log" 2>&1 &
    PROGRAM_PID=$!
}

# stop_program, stop_x: end what start_program and start_x started, so that another can follow.
stop_program() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
    [ -n "$PROGRAM_PID" ] && wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=
}
stop_x() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
}

# visible_window REGEX: prints the id of the first visible window whose name matches; false if none.
visible_window() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && echo "$id"
}

# wait_for_window REGEX: the id of the first visible window whose name matches, as it was found
# (asking again could miss a window whose name has changed since).
window_into() {
    local id
    id=$(visible_window "$2") || return 1
    echo "$id" >"$1"
}
wait_for_window() {
    local found
    found=$(mktemp -p "$E2E_TMP")
    wait_until "a window matching $1" window_into "$found" "$1" >/dev/null
    cat "$found"
    rm -f "$found"
}

# window_geometry WINDOW: "X Y WIDTH HEIGHT" of the window on the screen (inside its frame).
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                              /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}

window_size() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}'
}

has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# There is no window manager to give windows the focus: the pointer goes inside the window and
# the window gets the input focus, as a click on it would do.
focus_window() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
    wait_until "the focus in window $1" has_focus "$1"
}

# wait_for_exit: true once the program has ended, with exit status 0 (a sanitizer's report makes it
# non-zero); false if it is still running at the deadline.
wait_for_exit() {
    local status=0 clock_used clock_last clock_stat
    wait_clock_start
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        wait_clock_over "$E2E_DEADLINE" && return 1
        sleep 0.05
    done
    wait "$PROGRAM_PID" 2>/dev/null || status=$?
    PROGRAM_PID=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# start_atspi: the accessibility bus of this D-Bus session, switched on as a screen reader does;
# programs started afterwards are on it. The session bus
# starts the bus launcher itself when asked (starting one here as well races with it).
start_atspi() {
    [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
        skip "at-spi2-core or python3-pyatspi is not installed"
    wait_until "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
    dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true || fail "the accessibility bus could not be switched on"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# require_qt_wayland: skips the test (fails it under the test command) without Qt's Wayland plugin.
require_qt_wayland() {
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        skip "Qt's Wayland plugin (qt6-wayland) is not installed"
}

# extents NAME: "X Y WIDTH HEIGHT" of the object a screen reader knows as NAME, once it is there.
extents() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" extents "$1" "$E2E_DEADLINE" || fail "no object called $1"
}

# click_item NAME: clicks the middle of the object a screen reader knows as NAME (a menu item).
click_item() {
    local x y w h
    read -r x y w h < <(extents "$1")
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# bright_pixels X Y WIDTH HEIGHT: how many pixels of that part of the screen are lit (over half
# brightness): drawn text on a black line.
bright_pixels() {
    /usr/bin/python3 "$E2E_DIR/screen.py" lit "$@"
}

# lit_compares OP COUNT X Y W H: whether the lit pixels of that part of the screen compare to COUNT
# as OP (-gt, -eq, ...) says.
lit_compares() {
    local op=$1 count=$2 lit
    shift 2
    lit=$(bright_pixels "$@")
    [ "$lit" "$op" "$count" ]
}

# caption_is WINDOW PATTERN: whether the window's caption matches the shell pattern.
# E2E_CAPTION_LEAD: what the program puts before a caption that starts outside ASCII where the
# window manager needs it (a space under marco, which draws no such title without one); taken off
# before a caption is compared.
E2E_CAPTION_LEAD=${E2E_CAPTION_LEAD:-}
caption_is() {
    local caption
    caption=$(xdotool getwindowname "$1" 2>/dev/null) || return 1
    [ -z "$E2E_CAPTION_LEAD" ] || caption=${caption#"$E2E_CAPTION_LEAD"}
    # shellcheck disable=SC2254
    case "$caption" in $2) return 0 ;; esac
    return 1
}

# wait_for_caption WINDOW PREFIX: the window's caption once it starts with PREFIX.
wait_for_caption() {
    local pattern
    pattern="$(printf '%q' "$2")*"
    caption_is "$1" "$pattern" || wait_until --now "xdotool getwindowname $1" "the caption to start with '$2'" \
        caption_is "$1" "$pattern"
    xdotool getwindowname "$1"
}

# begin_run WINDOW: Alt+B, and the first tick of the run in the caption.
begin_run() {
    xdotool key alt+b
    wait_until "a run to begin" caption_is "$1" '?文打字考试：正确数=0，正确率=0%，*'
}

# stop_run WINDOW KEY: stops the run with KEY (or "click" on the menu item) and closes the result.
stop_run() {
    if [ "$2" = click ]; then click_item "停止(S)"; else xdotool key "$2"; fi
    close_box "$(wait_for_window "^${E2E_CAPTION_LEAD:+ ?}考试结束$")"
    focus_window "$1"
}

# start_sway CONFIG: sway nested in the X server with CONFIG (its text), in a folder of its own,
# $sway_dir; as root it runs as nobody, since sway refuses to run as root. Sets SWAYSOCK and
# sway_socket (its Wayland socket) once sway answers.
start_sway() {
    local as=()
    sway_dir=$E2E_TMP/sway
    mkdir -m 700 "$sway_dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$sway_dir"
        chmod 711 "$E2E_TMP"
        as=(/usr/bin/python3 -c 'import os, pwd, sys
nobody = pwd.getpwnam("nobody")
os.setgroups([])
os.setgid(nobody.pw_gid)
os.setuid(nobody.pw_uid)
os.execvp(sys.argv[1], sys.argv[1:])')
    fi
    printf '%s\n' "$1" >"$E2E_TMP/sway.config"
    chmod 644 "$E2E_TMP/sway.config"
    export SWAYSOCK=$sway_dir/ipc.sock
    background "${as[@]}" env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$sway_dir" XDG_RUNTIME_DIR="$sway_dir" \
        SWAYSOCK="$SWAYSOCK" WLR_BACKENDS=x11 WLR_RENDERER=pixman sway -c "$E2E_TMP/sway.config" >"$E2E_TMP/sway.log" 2>&1
    wait_until "sway to answer (its log: $E2E_TMP/sway.log)" swaymsg -t get_version >/dev/null 2>&1
    sway_socket=$(ls "$sway_dir"/wayland-? | head -n1)
}

# wm_running: a window manager manages the X screen (it has set _NET_SUPPORTING_WM_CHECK).
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# frame CAPTION-START: the caption of the program's window that starts so, read over AT-SPI (where
# no X window can be read: Wayland), once there is one; fails the test where there is none.
frame() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" frame "$1" "$E2E_DEADLINE" || fail "no window whose caption starts with $1"
}

# type_on FROM TO CHECK: types characters FROM up to TO of $text, all right; waits for the caption
# to count TO right characters (window $win's, or over AT-SPI where there is no $win), then for the
# function CHECK, which writes what it saw to $E2E_TMP/caret.
type_on() {
    local figures="英文打字考试：正确数=$2，正确率=100%，"
    xdotool type --delay 8 "${text:$1:$(($2 - $1))}"
    if [ -n "${win:-}" ]; then wait_for_caption "$win" "$figures" >/dev/null; else frame "$figures" >/dev/null; fi
    wait_until --now "cat '$E2E_TMP/caret' 2>/dev/null" "the line being typed in sight after $2 characters" "$3"
    echo "after $2 characters: $(cat "$E2E_TMP/caret" 2>/dev/null)"
}

# close_inner_box TITLE: answers with Enter a box shown inside the window (Wayland), known over
# AT-SPI, as often as it takes: the box ignores keys in its first half second.
close_inner_box() {
    local attempt
    for attempt in $(seq 20); do
        xdotool key Return
        wait_briefly 3 /usr/bin/python3 "$E2E_DIR/atspi.py" absent "$1" 3 && return 0
    done
    fail "the box $1 did not close with Enter"
}

# close_box WINDOW: answers a message box with Enter, as often as it takes: the box ignores keys in
# its first half second (they were meant for the line being typed).
close_box() {
    local clock_used clock_last clock_stat
    wait_clock_start
    focus_window "$1"
    while xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"; do
        xdotool key --window "$1" Return 2>/dev/null || true
        wait_clock_over "$E2E_DEADLINE" && fail "the message box did not close with Enter"
        sleep 0.2
    done
}

# composition_area LINE: "X Y W H" of typing line LINE past its caret's place at the start of the
# line, where a composition is drawn (asked of the screen reader's view once for each line).
declare -A AREAS=()
composition_area() {
    local x y w h
    if [ -z "${AREAS[$1]:-}" ]; then
        read -r x y w h < <(extents "输入行 $1")
        AREAS[$1]="$((x + 4)) $y $((w - 4)) $h"
    fi
    echo "${AREAS[$1]}"
}

# stop_in_composition WINDOW STOP LINE: with a pinyin input method on and a Chinese text of 中文
# repeated, starts a composition in LINE (where the input is) and sees it drawn, stops the run with
# STOP (a key, or "click") and begins again: no composition may be left drawn in the first two
# lines, and a phrase typed then is the first input.
stop_in_composition() {
    local win=$1 line=$3 area before
    read -r -a area < <(composition_area "$line")
    before=$(bright_pixels "${area[@]}")
    type_keys "$line" zhong
    # Five letters or a character or two: far more than a caret.
    wait_until "a composition drawn in line $line" lit_compares -gt $((before + 30)) "${area[@]}"
    stop_run "$win" "$2"
    begin_run "$win"
    for line in 1 2; do
        read -r -a area < <(composition_area "$line")
        lit_compares -eq 0 "${area[@]}" ||
            fail "something is drawn in line $line after Stop and Begin ($(bright_pixels "${area[@]}") pixels): a composition left behind"
    done
    type_phrase 1 zhongwen
    caption=$(wait_for_caption "$win" "中文打字考试：正确数=2，正确率=100%，用时=")
    echo "after Stop in a composition, the next run: $caption"
}

# type_keys LINE LETTERS: types pinyin letters into typing line LINE one by one, each once the input
# method has drawn the one before (the composition changes with every letter), so that a busy
# machine can't run them together on their way through the input method.
type_keys() {
    local area
    read -r -a area < <(composition_area "$1")
    /usr/bin/python3 "$E2E_DIR/screen.py" type "${area[@]}" "$2" "$E2E_DEADLINE" ||
        fail "the input method did not take '$2' key by key"
}

# type_phrase LINE PINYIN: types the letters as type_keys does, then Space to commit the first
# choice.
type_phrase() {
    type_keys "$1" "$2"
    xdotool key space
}

# open_file MAIN-WINDOW KEY PATH [note]: opens the file dialog with KEY, waits for it, puts PATH into
# its file name field through the accessibility bus (keys typed into the dialog's field can be taken
# by its completer's list on a busy machine: the field is not what is tested), and presses Enter
# until the main window's caption names the file; then gives the main window the keyboard, unless
# "note" says a message box follows the load (the box takes the keyboard as it comes, whenever that
# is: the caller answers it). Needs start_atspi and a program started with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
open_file() {
    local main=$1 key=$2 path=$3 note=${4:-} dialog title attempt
    xdotool key "$key"
    wait_until "a file dialog after $key" visible_window '^打开(英|中)文练习文本$' >/dev/null
    dialog=$(visible_window '^打开(英|中)文练习文本$')
    title=$(xdotool getwindowname "$dialog")
    [ -z "$E2E_CAPTION_LEAD" ] || title=${title#"$E2E_CAPTION_LEAD"}
    /usr/bin/python3 "$E2E_DIR/atspi.py" settext "$title" "$path" "$E2E_DEADLINE" >/dev/null ||
        fail "the file dialog's field did not take $path"
    for attempt in 1 2 3 4 5; do
        if xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$dialog"; then
            focus_window "$dialog"
            xdotool key Return
        fi
        if wait_briefly 10 caption_is "$main" "*$(basename "$path")"; then
            [ -n "$note" ] || focus_window "$main"
            return 0
        fi
    done
    fail "the file dialog did not open $path"
}

# open_in_compositor PATH: opens PATH as an English text in a window the X server doesn't know (a
# nested compositor's): Alt+E, again until the dialog is on the accessibility bus (a compositor may
# give a new window the keyboard a moment after it shows it), PATH put into its field there, and
# Enter; waits until the caption names the file. Needs start_atspi.
open_in_compositor() {
    local path=$1 opened= attempt
    for attempt in 1 2 3 4 5; do
        xdotool key alt+e
        /usr/bin/python3 "$E2E_DIR/atspi.py" frame 打开英文练习文本 10 >/dev/null 2>&1 && { opened=1; break; }
    done
    [ -n "$opened" ] || fail "no file dialog after Alt+E, five times"
    /usr/bin/python3 "$E2E_DIR/atspi.py" settext 打开英文练习文本 "$path" "$E2E_DEADLINE" >/dev/null ||
        fail "the file dialog's field did not take $path"
    xdotool key Return
    /usr/bin/python3 "$E2E_DIR/atspi.py" frame "Clavorin － $path" "$E2E_DEADLINE" >/dev/null ||
        fail "no caption naming $path after Enter in the file dialog"
}

# wait_briefly SECONDS COMMAND...: up to SECONDS (of a quiet machine's time) for COMMAND to succeed;
# false otherwise, for a step that is tried again (a key that may have gone before its window could
# take it).
wait_briefly() {
    local seconds=$1 clock_used clock_last clock_stat
    shift
    wait_clock_start
    until "$@"; do
        wait_clock_over "$seconds" && return 1
        sleep 0.05
    done
}
