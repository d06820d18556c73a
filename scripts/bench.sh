#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, printing their figures beside their budgets.
# The window benchmarks run in a private 1920 x 1080 Xvfb when there is one, offscreen otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BENCH_BUILD_DIR:-$root/build-bench}
"$root/scripts/setup.sh" --test >/dev/null
CLAVORIN_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DCLAVORIN_BUILD_TESTS=OFF \
    -DCLAVORIN_BUILD_BENCH=ON >/dev/null

# start_x WxH: a private X server of that size; sets DISPLAY. Stops the one before.
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; true' EXIT
start_x() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    local displayfile
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$displayfile" 2>/dev/null &
    xvfb_pid=$!
    for i in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$displayfile")" QT_QPA_PLATFORMTHEME=
    rm -f "$displayfile"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

echo "# $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
# Another typing tutor, started in the same rounds: TIPP10, where Debian has it.
if ! command -v tipp10 >/dev/null && apt-cache show tipp10 >/dev/null 2>&1; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends tipp10 libqt6sql6-sqlite >/dev/null ||
        echo "(TIPP10 could not be installed: no comparison with it)"
fi
other=$(command -v tipp10 || true)
for size in 1024x768 1920x1080; do
    echo
    echo "## Start-up and memory beside the floor, $size (bench_startup, X server without a window manager)"
    start_x "$size"
    HOME=$(mktemp -d) "$build/bin/bench_startup" "$build/bin/clavorin" "$build/bin/clavorin_bare_floor" 15 $other 2>/dev/null
done
echo
echo "## Instructions to the first frame beside the floor of plain widgets, and beside the floor of stock text editors (bench/startup-instructions.sh, callgrind)"
"$root/bench/startup-instructions.sh" "$build/bin/clavorin" "$build/bin/clavorin_bare_floor" "$build/bin/clavorin_floor"
[ -z "$other" ] || "$root/bench/startup-instructions.sh" "$build/bin/clavorin" "$build/bin/clavorin_bare_floor" $other
echo
echo "## The same, part by part (bench/startup-parts.sh), the program and the floor of plain widgets"
"$root/bench/startup-parts.sh" "$build/bin/clavorin"
"$root/bench/startup-parts.sh" "$build/bin/clavorin_bare_floor"
echo
echo "## Processor time of a run with nobody typing, from outside, alternating with the floor (bench/idle.sh, 1920x1080)"
"$root/bench/idle.sh" "$build/bin/clavorin" "$build/bin/clavorin_floor" "$root/examples/english-lighthouse.txt" 20 5
echo
echo "## Typing on a full 1920 x 1080 grid, keys through Qt's window system queue (bench_typing), offscreen and in a private X server"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_typing" 2>/dev/null
start_x 1920x1080
"$build/bin/bench_typing" 2>/dev/null
echo
echo "## Instructions and glyph runs per key until its paint is flushed (bench_typing under callgrind, its first four lines), offscreen, then in the X server"
dumps=$(mktemp -d)
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$dumps/key.%p" \
    "$build/bin/bench_typing" >/dev/null 2>&1
python3 "$root/scripts/key-instructions.py" "$dumps"/key.*
rm -f "$dumps"/key.*
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$dumps/key.%p" "$build/bin/bench_typing" >/dev/null 2>&1
python3 "$root/scripts/key-instructions.py" "$dumps"/key.*
rm -rf "$dumps"
echo
echo "## Loading practice files (bench_load)"
"$build/bin/bench_load"
echo
echo "## Opening the result box's details after a run of 10,000 characters (bench_details, offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_details" 2>/dev/null
echo
echo "## Encodings of a corpus of real text read right, ICU against uchardet (bench_encodings)"
corpus=$(mktemp -d)
/usr/bin/python3 "$root/scripts/encoding-corpus.py" "$corpus" 2>/dev/null
"$build/bin/bench_encodings" "$corpus"
rm -rf "$corpus"
echo
echo "## The Windows build under Wine: start-up and memory beside the floor built the same way, 1024x768 (bench/windows.sh)"
CLAVORIN_WINDOWS_BUILD_DIR=$build-windows "$root/scripts/windows.sh" >/dev/null 2>&1
"$root/bench/windows.sh" "$build/bin/bench_startup" "$build-windows" 15 2>/dev/null
