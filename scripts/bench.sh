#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, printing their figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BENCH_BUILD_DIR:-$root/build-bench}
"$root/scripts/setup.sh"
CLAVORIN_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DCLAVORIN_BUILD_TESTS=OFF -DCLAVORIN_BUILD_BENCH=ON
echo "# $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
echo "## Loading practice files (bench_load)"
"$build/bin/bench_load"
echo
echo "## Typing on a full 1920 x 1080 grid (bench_typing, offscreen)"
"$build/bin/bench_typing" 2>/dev/null
