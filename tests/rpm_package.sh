#!/usr/bin/env bash
# Builds the RPM package from the build folder (cpack -G RPM, the same install rules as the Debian
# package) and checks what an RPM distribution reads of it: licence, summary and description, the
# line font as a requirement, no standard folder owned; and rpmlint finds nothing else to say than
# what is listed below with its reason.
set -euo pipefail
build=${1:?usage: rpm_package.sh BUILD-FOLDER}
source "$(dirname "$0")/tools.sh"
require cpack rpm rpmbuild rpmlint
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G RPM -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
package=$(ls "$out"/clavorin-*.x86_64.rpm)
echo "package: $(basename "$package")"
failures=0
check() {
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1 is '$2', expected '$3'"
        failures=$((failures + 1))
    fi
}
tag() { rpm -qp --queryformat "%{$1}" "$package"; }
check License "$(tag LICENSE)" MIT
check Summary "$(tag SUMMARY)" "Typing test for English and Chinese text"
check "Description's first line" "$(tag DESCRIPTION | head -n1)" \
    "Clavorin deals a plain-text file over the screen as pairs of lines: a gray"
check "the line font requirement" "$(rpm -qp --requires "$package" | grep -c '^font(arplumingcn)$')" 1
for folder in /usr /usr/bin /usr/share /usr/share/applications /usr/share/metainfo /usr/share/doc /usr/share/man \
    /usr/share/man/man1 /usr/share/icons /usr/share/icons/hicolor /usr/share/icons/hicolor/48x48 \
    /usr/share/icons/hicolor/48x48/apps /usr/share/icons/hicolor/scalable/apps; do
    check "whether the package owns $folder" "$(rpm -qlp "$package" | grep -cx "$folder" || true)" 0
done

# What rpmlint may still say, and why:
#   no-signature, no-packager-tag  signing and the packager are the distribution's, not the sources'
#   no-url-tag                     the project has no web site, and no address is made up for one
#   invalid-license MIT            Debian's rpmlint ships no list of licences: every licence is
#                                  "invalid" there; the tag is checked above to be the SPDX "MIT"
#   no-manual-page-for-binary      rpmlint 2.4 compares the program's name with the manual page's
#                                  section ("1"), not its file name; clavorin.1.gz is in the package
# Manual pages are gzip-compressed, as RPM distributions compress them.
printf 'CompressExtension = "gz"\n' >"$out/rpmlint.toml"
rpmlint -c "$out/rpmlint.toml" "$package" >"$out/rpmlint.log" 2>&1 || true
grep -E '^clavorin\.' "$out/rpmlint.log" || true
unexpected=$(grep -E '^clavorin\.[^:]*: [EW]: ' "$out/rpmlint.log" |
    grep -Ev ': (E: no-signature|E: no-packager-tag|W: no-url-tag|W: invalid-license MIT|W: no-manual-page-for-binary clavorin)( |$)' || true)
if [ -n "$unexpected" ]; then
    echo "FAIL: rpmlint reports more than the listed tags"
    failures=$((failures + 1))
fi
grep -q 'packages and 0 specfiles checked' "$out/rpmlint.log" || { cat "$out/rpmlint.log"; echo "FAIL: rpmlint did not run"; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "PASS: the RPM's metadata is real, it owns no standard folder, and rpmlint says only what is listed"
