#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, printing their figures beside their budgets.
# The window benchmarks run in a private 1920 x 1080 Xvfb when there is one, offscreen otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BENCH_BUILD_DIR:-$root/build-bench}
"$root/scripts/setup.sh" --test >/dev/null
CLAVORIN_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DCLAVORIN_BUILD_TESTS=OFF \
    -DCLAVORIN_BUILD_BENCH=ON >/dev/null

xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; true' EXIT
if command -v Xvfb >/dev/null; then
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
    xvfb_pid=$!
    for i in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$displayfile")" QT_QPA_PLATFORMTHEME=
    rm -f "$displayfile"
    unset QT_QPA_PLATFORM
fi

echo "# $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
echo "## Start-up, memory and an idle run (bench_startup, 10 s idle)"
"$build/bin/bench_startup" 10 2>/dev/null
echo
echo "## Typing on a full 1920 x 1080 grid (bench_typing, offscreen)"
"$build/bin/bench_typing" 2>/dev/null
echo
echo "## Loading practice files (bench_load)"
"$build/bin/bench_load"
