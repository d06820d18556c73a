#!/usr/bin/env bash
# Builds the Debian package from the build folder and lints it: no error and no warning from
# lintian (informational tags are allowed).
set -euo pipefail
build=${1:?usage: debian_package.sh BUILD-FOLDER}
source "$(dirname "$0")/tools.sh"
require cpack lintian dpkg-deb
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/clavorin_*.deb)
echo "package: $(basename "$deb")"
lintian --info --pedantic --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || { echo "FAIL: lintian reports errors or warnings"; exit 1; }
echo "PASS: lintian reports no error and no warning"
