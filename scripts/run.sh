#!/usr/bin/env bash
# Installs what is missing, builds, and starts Clavorin on this desktop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DCLAVORIN_BUILD_TESTS=OFF -DCLAVORIN_BUILD_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Clavorin is built (${CLAVORIN_BUILD_DIR:-$root/build}/bin/clavorin), but there is no display to show it on:" >&2
    echo "neither DISPLAY nor WAYLAND_DISPLAY is set. Run this from a desktop session." >&2
    exit 2
fi
exec "${CLAVORIN_BUILD_DIR:-$root/build}/bin/clavorin" "$@"
