#!/usr/bin/env bash
# The RPM as a Fedora packager builds it: rpmbuild from the project's source tarball
# (scripts/dist.sh) and the build recipe packaging/rpm/clavorin.spec, its %check validating the
# launcher and the AppStream metadata and running the fast suite; then what an RPM distribution reads of the package: licence,
# summary, the fonts as requirements, no standard folder owned; and rpmlint, over the binary and the
# source package (the recipe is in the latter), says nothing but what is listed below with its
# reason. rpmbuild itself fails on an installed file the recipe does not list.
# Debian's rpm lacks Fedora's CMake macros and its BuildRequires are Fedora's names: tests/rpm-macros
# stands in for the first, and --nodeps leaves the second to a Fedora build.
set -euo pipefail
source_dir=${1:?usage: rpm_build.sh SOURCE-FOLDER}
source "$(dirname "$0")/tools.sh"
require git rpm rpmbuild rpmlint desktop-file-validate appstream-util
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || skip "the sources are not a git checkout (scripts/dist.sh archives HEAD)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$source_dir/scripts/dist.sh" "$out" >/dev/null
rpmbuild -ba --nodeps --load "$source_dir/tests/rpm-macros" --define "_topdir $out/rpm" --define "_sourcedir $out" \
    "$source_dir/packaging/rpm/clavorin.spec" >"$out/rpmbuild.log" 2>&1 || { tail -40 "$out/rpmbuild.log"; echo "FAIL: rpmbuild"; exit 1; }
package=$(ls "$out"/rpm/RPMS/x86_64/clavorin-*.x86_64.rpm)
sources=$(ls "$out"/rpm/SRPMS/clavorin-*.src.rpm)
echo "packages: $(basename "$package") $(basename "$sources")"
failures=0
check() {
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1 is '$2', expected '$3'"
        failures=$((failures + 1))
    fi
}
grep -q 'org.clavorin.clavorin.metainfo.xml: OK' "$out/rpmbuild.log" || { echo "FAIL: %check did not validate the metadata"; failures=$((failures + 1)); }
# %check ran the fast suite, all of it passing (rpmbuild fails on a failing test).
grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$out/rpmbuild.log" ||
    { echo "FAIL: %check did not run the fast suite"; failures=$((failures + 1)); }
tag() { rpm -qp --queryformat "%{$1}" "$package"; }
check License "$(tag LICENSE)" MIT
check Summary "$(tag SUMMARY)" "Typing test for English and Chinese text"
# The same homepage as the AppStream metadata's.
check URL "$(tag URL)" "$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$source_dir/data/org.clavorin.clavorin.metainfo.xml")"
for font in 'font(arplumingcn)' 'font(inconsolata)'; do
    check "the requirement $font" "$(rpm -qp --requires "$package" | grep -cxF "$font")" 1
done
# What the program loads at run time when it is there: the beep's library, Wayland's plugin.
for weak in libcanberra qt6-qtwayland; do
    check "the weak dependency $weak" "$(rpm -qp --recommends "$package" | grep -cxF "$weak")" 1
done
check "the licence file" "$(rpm -qp --licensefiles "$package" | grep -c '/LICENSE$')" 1
for folder in /usr /usr/bin /usr/lib64 /usr/share /usr/share/applications /usr/share/metainfo /usr/share/doc \
    /usr/share/licenses /usr/share/man /usr/share/man/man1 /usr/share/icons /usr/share/icons/hicolor; do
    check "whether the package owns $folder" "$(rpm -qlp "$package" | grep -cx "$folder" || true)" 0
done
for size in 16x16 32x32 48x48 128x128 256x256 scalable; do
    check "whether the package owns the icon folders of $size" \
        "$(rpm -qlp "$package" | grep -cxE "/usr/share/icons/hicolor/$size(/apps)?" || true)" 0
done

# What rpmlint may still say, and why:
#   no-signature, no-packager-tag  signing and the packager are the distribution's, not the sources'
#   invalid-url Source0            no release tarballs are published for download; the tarball is
#                                  made by scripts/dist.sh
#   no-group-tag, no-buildroot-tag Debian's rpmlint still asks for tags Fedora dropped (RPM 4.6
#                                  sets the build root itself; Group is not used)
#   invalid-license MIT            Debian's rpmlint ships no list of licences: every licence is
#                                  "invalid" there; the tag is checked above to be the SPDX "MIT"
#   no-manual-page-for-binary      rpmlint 2.4 compares the program's name with the manual page's
#                                  section ("1"), not its file name; clavorin.1.gz is in the package
#   spelling-error ('ibus', ...)   rpmlint 2.7 (Debian 13) spells the description (an error there):
#                                  ibus is the input method's name, as its package and command
#                                  have it
# Manual pages are gzip-compressed, as RPM distributions compress them.
printf 'CompressExtension = "gz"\n' >"$out/rpmlint.toml"
rpmlint -c "$out/rpmlint.toml" "$package" "$sources" >"$out/rpmlint.log" 2>&1 || true
grep -E '^clavorin[.:]' "$out/rpmlint.log" | sort -u || true
unexpected=$(grep -E '^clavorin[.:][^:]*: [EW]: ' "$out/rpmlint.log" |
    grep -Ev ': (E: no-signature|E: no-packager-tag|E: no-group-tag|W: no-buildroot-tag|W: invalid-url Source0: clavorin-[0-9.]+\.tar\.gz|W: invalid-license MIT|W: no-manual-page-for-binary clavorin|[EW]: spelling-error \(.ibus.,)( |$)' || true)
if [ -n "$unexpected" ]; then
    echo "FAIL: rpmlint reports more than the listed tags"
    failures=$((failures + 1))
fi
grep -q '2 packages and ' "$out/rpmlint.log" || { cat "$out/rpmlint.log"; echo "FAIL: rpmlint did not run"; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "PASS: the build recipe builds, its check validates, the RPM's metadata is real, it owns no standard folder, and rpmlint says only what is listed"
