#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: unit and widget tests
# headless, end-to-end tests in a private Xvfb that the tests start themselves.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" --test
"$root/scripts/build.sh" -DCLAVORIN_BUILD_TESTS=ON
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)"
