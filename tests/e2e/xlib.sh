# Helpers for the end-to-end tests: a private Xvfb, the program under test, and xdotool.
# Sourced by the test scripts; exits 77 (skipped) where the tools are missing.

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
        exit 77
    fi
done

E2E_TMP=$(mktemp -d)
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XVFB_PID=
PROGRAM_PID=

cleanup() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$E2E_TMP/failure.png" 2>/dev/null && cp "$E2E_TMP/failure.png" "${E2E_SHOT_DIR:-/tmp}/clavorin-e2e-failure.png" &&
            echo "screenshot: ${E2E_SHOT_DIR:-/tmp}/clavorin-e2e-failure.png" >&2
    fi
    [ -f "$E2E_TMP/program.log" ] && sed 's/^/program: /' "$E2E_TMP/program.log" >&2
    exit 1
}

# start_x WxH: a private X server on a free display; sets DISPLAY.
start_x() {
    local size=$1
    # -displayfd lets Xvfb pick a free display number and report it once it accepts clients.
    exec 5> >(cat >"$E2E_TMP/display")
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 5>&-
    local i
    for i in $(seq 100); do
        [ -s "$E2E_TMP/display" ] && break
        sleep 0.1
    done
    [ -s "$E2E_TMP/display" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    export QT_QPA_PLATFORMTHEME= LC_ALL=C.UTF-8 LANG=C.UTF-8
}

start_program() {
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

# wait_for_window REGEX: the id of the first visible window whose name matches.
wait_for_window() {
    local i id
    for i in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before showing a window matching $1"
        sleep 0.1
    done
    fail "no window matching $1 appeared"
}

window_size() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}'
}

# There is no window manager to give windows the focus: the pointer goes inside the window and
# the window gets the input focus, as a click on it would do.
focus_window() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.3
}

# wait_for_exit SECONDS: true once the program has ended, with exit status 0 (a sanitizer's
# report makes it non-zero).
wait_for_exit() {
    local i status=0
    for i in $(seq $(($1 * 10))); do
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            wait "$PROGRAM_PID" 2>/dev/null || status=$?
            PROGRAM_PID=
            [ "$status" -eq 0 ] || fail "the program ended with status $status"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# start_atspi: the accessibility bus of this D-Bus session, switched on as a screen reader does;
# programs started afterwards with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 are on it. The session bus
# starts the bus launcher itself when asked (starting one here as well races with it), and the bus
# lives in a runtime folder of this test's own. Skips (77) where the tools are missing.
start_atspi() {
    [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
        { echo "SKIP: at-spi2-core or python3-pyatspi is not installed"; exit 77; }
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    local i
    for i in $(seq 50); do
        if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1; then
            dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
                string:org.a11y.Status string:IsEnabled variant:boolean:true && return 0
        fi
        sleep 0.1
    done
    fail "the accessibility bus did not come up"
}

# click_item NAME: clicks the middle of the object a screen reader knows as NAME (a menu item).
click_item() {
    local x y w h
    read -r x y w h < <(extents "$1")
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# extents NAME: "X Y WIDTH HEIGHT" of the object a screen reader knows as NAME.
extents() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" extents "$1" || fail "no object called $1"
}

# bright_pixels X Y WIDTH HEIGHT: how many pixels of that part of the screen are lit (over half
# brightness): drawn text on a black line.
bright_pixels() {
    import -silent -window root -crop "$3x$4+$1+$2" +repage png:- |
        convert - -colorspace Gray -threshold 50% -format '%[fx:round(mean*w*h)]' info:
}

# stop_in_composition WINDOW STOP...: with a pinyin input method on and a Chinese text of 中文
# repeated, starts a composition, stops the run with STOP (a key, or "click") and begins again: no
# composition may be left drawn in the first two lines, and a phrase typed then is the first input.
stop_in_composition() {
    local win=$1 result line x y w h lit caption
    shift
    xdotool type --delay 50 zhong
    sleep 0.5
    if [ "$1" = click ]; then click_item "停止(S)"; else xdotool key "$1"; fi
    result=$(wait_for_window '^考试结束$')
    close_box "$result"
    focus_window "$win"
    xdotool key alt+b
    sleep 0.5
    for line in 1 2; do
        read -r x y w h < <(extents "输入行 $line")
        # Past the caret of the first line.
        lit=$(bright_pixels $((x + 4)) "$y" $((w - 4)) "$h")
        [ "$lit" -eq 0 ] || fail "something is drawn in line $line after Stop and Begin ($lit pixels): a composition left behind"
    done
    xdotool type --delay 50 zhongwen
    xdotool key space
    caption=$(wait_for_caption "$win" "中文打字考试：正确数=2，正确率=100%，用时=")
    echo "after Stop in a composition, the next run: $caption"
}

# close_box WINDOW: answers a message box with Enter, as often as it takes: the box ignores keys in
# its first half second (they were meant for the line being typed).
close_box() {
    local i
    focus_window "$1"
    for i in $(seq 30); do
        xdotool key --window "$1" Return 2>/dev/null || true
        sleep 0.3
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
    done
    fail "the message box did not close with Enter"
}

# open_file MAIN-WINDOW KEY PATH: opens the file dialog with KEY, waits for it, types PATH into it
# and waits until the main window's caption names the file. The dialog's completer can swallow a
# key typed while its list pops up: a path that comes out wrong ("not found") is typed again.
open_file() {
    local main=$1 key=$2 path=$3 i id dialog= attempt
    xdotool key "$key"
    for i in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            [ "$id" != "$main" ] && dialog=$id
        done
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no file dialog appeared after $key"
    for attempt in 1 2 3; do
        focus_window "$dialog"
        xdotool key ctrl+a
        xdotool type --delay 30 "$path"
        sleep 0.2
        xdotool key Return
        for i in $(seq 50); do
            if xdotool search --onlyvisible --name "$(basename "$path")" >/dev/null 2>&1; then
                focus_window "$main"
                return 0
            fi
            sleep 0.1
        done
        # The "not found" box, if that is what came up, closes with Enter.
        xdotool key Return
        sleep 0.3
    done
    fail "the file dialog did not open $path"
}

# wait_for_caption WINDOW PREFIX: the window's caption once it starts with PREFIX (up to 20 s, for
# slow builds under the sanitizers); fails with the last caption seen otherwise.
wait_for_caption() {
    local i caption=
    for i in $(seq 200); do
        caption=$(xdotool getwindowname "$1" 2>/dev/null || true)
        case "$caption" in "$2"*) echo "$caption"; return 0 ;; esac
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended; last caption '$caption'"
        sleep 0.1
    done
    fail "caption is '$caption', expected it to start with '$2'"
}
