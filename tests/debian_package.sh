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
# The package names the Debian release it was built for, in its version and its changelog.
. /etc/os-release
if [ "${ID:-}" = debian ]; then
    want="1~deb${VERSION_ID%%.*}u1"
    version=$(dpkg-deb -f "$deb" Version)
    [ "${version#*-}" = "$want" ] || { echo "FAIL: version $version is not Debian ${VERSION_ID}'s ($want)"; exit 1; }
    entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/clavorin/changelog.Debian.gz | gzip -dc | head -1)
    case $entry in "clavorin ($version) ${VERSION_CODENAME:-}; "*) ;; *) echo "FAIL: changelog starts '$entry'"; exit 1 ;; esac
fi
lintian --info --pedantic "$deb" 2>&1 | grep -v "running with root privileges" | tee "$out/lintian.log" || true
# Every error and warning fails, but lintian's AppStream check where AppStream itself finds nothing
# but what tests/tools.sh lets pass (AppStream 1.0's notes on the developer's name).
suppress=()
if grep -q '^W: clavorin: appstream-metadata-validation-failed' "$out/lintian.log"; then
    mkdir "$out/tree"
    dpkg-deb -x "$deb" "$out/tree"
    issues=$(appstream_issues appstreamcli validate-tree --no-net "$out/tree")
    [ -z "$issues" ] || { echo "FAIL: AppStream issues in the package: $issues"; exit 1; }
    suppress=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian --fail-on error,warning "${suppress[@]}" "$deb" >/dev/null 2>&1 || { echo "FAIL: lintian reports errors or warnings"; exit 1; }
echo "PASS: lintian reports no error and no warning"
