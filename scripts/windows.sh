#!/usr/bin/env bash
# Builds Clavorin for 64-bit Windows on Debian, from Debian's own sources: installs the MinGW-w64
# cross compilers, Wine and NSIS; fetches the source packages of ICU, Qt and Qt Charts with
# `apt-get source` (adding a deb-src entry for the archive apt already uses where there is none, and
# saying so); cross-builds them with the few features the program needs; then builds the program
# and its tests, and packs a portable zip and an installer.
#
#   scripts/windows.sh              all of it
#   scripts/windows.sh --libraries  ICU, Qt and Qt Charts only
#
# The built libraries are kept in $CLAVORIN_WINDOWS_CACHE (~/.cache/clavorin/windows), each in a
# folder named by its source version and a digest of its options and compiler: a second run reuses
# them. The program is built in $CLAVORIN_WINDOWS_BUILD_DIR (build-windows), warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${CLAVORIN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/clavorin/windows}
build=${CLAVORIN_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=$(nproc)
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host_cmake=/usr/lib/$(gcc -dumpmachine)/cmake

say() { echo "windows: $*" >&2; }

"$root/scripts/setup.sh" --windows

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Source packages need a deb-src entry. Where apt has none, one is added for each archive it already
# fetches binary packages from, and the package lists read again.
ensure_deb_src() {
    if apt-get source --print-uris qt6-base >/dev/null 2>&1; then
        return
    fi
    local list=/etc/apt/sources.list.d/clavorin-deb-src.sources
    say "apt has no deb-src entry: adding $list for the archives apt already uses, then apt-get update"
    python3 - "$list" <<'PY' | as_root tee "$list" >/dev/null
import glob, re, sys
out = []
# deb822 files: each stanza of Types deb again as deb-src.
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path == sys.argv[1]:
        continue
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip()
        if "deb" not in fields.get("Types", "").split() or fields.get("Enabled", "yes") == "no":
            continue
        if "debian" not in fields.get("URIs", ""):
            continue
        fields["Types"] = "deb-src"
        out.append("\n".join(f"{k}: {v}" for k, v in fields.items()))
# One-line entries ("deb [options] URI SUITE COMPONENT..."), written as stanzas of the same file.
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        entry = re.match(r"\s*deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
        if not entry or "debian" not in entry.group(2):
            continue
        fields = {"Types": "deb-src", "URIs": entry.group(2), "Suites": entry.group(3)}
        if entry.group(4).strip():
            fields["Components"] = entry.group(4).strip()
        # What matters for fetching sources: the archive's key, or its being trusted.
        names = {"signed-by": "Signed-By", "trusted": "Trusted"}
        for option in (entry.group(1) or "").split():
            key, _, value = option.partition("=")
            if key in names:
                fields[names[key]] = value
        out.append("\n".join(f"{k}: {v}" for k, v in fields.items()))
if not out:
    sys.exit("windows: apt fetches from no Debian archive to add a deb-src entry for")
print("\n\n".join(out))
PY
    as_root apt-get -o DPkg::Lock::Timeout=600 update -q >&2
}

# The source of a package at the version Debian has installed for the host (the host's Qt must be
# the cross-built Qt's version), fetched once into the cache.
source_dir() {
    local package=$1 version=$2 folder
    folder=$cache/sources/${package}_$version
    if [ ! -f "$folder/.complete" ]; then
        # Run inside $(...), where a failure would not stop the script by itself; what is said goes
        # to stderr, the folder alone to stdout.
        ensure_deb_src || exit 1
        rm -rf "$folder"
        mkdir -p "$folder"
        say "fetching the source of $package $version"
        if ! (cd "$folder" && apt-get source -q "$package=$version" >apt-source.log 2>&1); then
            grep -v -e "^W: Download is performed unsandboxed" "$folder/apt-source.log" >&2
            say "could not fetch the source of $package $version"
            exit 1
        fi
        touch "$folder/.complete"
    fi
    find "$folder" -mindepth 1 -maxdepth 1 -type d | head -n1
}

installed_source_version() {
    dpkg-query -W -f='${source:Version}' "$1"
}

# A prefix named by the package, its version and a digest of what else goes into the build.
prefix_for() {
    local name=$1 version=$2
    shift 2
    local digest
    digest=$(printf '%s\n' "$@" "$($triple-g++-posix -dumpfullversion)" | sha256sum | cut -c1-10)
    echo "$cache/$name-$version-$digest"
}

# Runs "$@" with its output in a log, shown only if it fails.
logged() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 60 "$log"
        say "failed: $*; the whole log is $log"
        return 1
    fi
}

timed() {
    local what=$1 start=$SECONDS
    shift
    "$@"
    say "$what built in $((SECONDS - start)) s"
}

icu_version=$(installed_source_version libicu-dev)
qt_version=$(installed_source_version qt6-base-dev)
charts_version=$(installed_source_version qt6-charts-dev)

# ICU: built for the host first (its tools make the data), then for Windows, with its data cut down
# to what the program and Qt use of it (packaging/windows/icu-data.lst).
icu_options=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex)
icu_prefix=$(prefix_for icu "$icu_version" "${icu_options[@]}" "$(cat "$root/packaging/windows/icu-data.lst")")
build_icu() {
    local src work data
    src=$(source_dir icu "$icu_version")
    work=$cache/work/icu
    rm -rf "$work"
    mkdir -p "$work/host" "$work/windows" "$work/icu"
    (cd "$work/host" && logged "$work/host.log" "$src/source/configure" "${icu_options[@]}")
    logged "$work/host-make.log" make -C "$work/host" -j "$jobs"
    # A copy of the sources whose data is the filtered package: the Windows build makes its data
    # library of what it finds there.
    cp -a "$src/." "$work/icu/"
    data=$work/icu/source/data/in/icudt${icu_version%%.*}l.dat
    mkdir -p "$work/items"
    LD_LIBRARY_PATH=$work/host/lib "$work/host/bin/icupkg" -x '*' -d "$work/items" "$src/source/data/in/$(basename "$data")"
    # A line of names apart by " | " keeps the first that this ICU has (a table renamed between
    # versions); a line none of whose names it has stops the build.
    local line name found
    : >"$work/keep.lst"
    while IFS= read -r line; do
        case $line in '#'* | '') continue ;; esac
        found=
        for name in ${line//|/ }; do
            if [ -e "$work/items/$name" ]; then
                echo "$name" >>"$work/keep.lst"
                found=1
                break
            fi
        done
        [ -n "$found" ] || { say "ICU $icu_version's data has no $line (packaging/windows/icu-data.lst)"; return 1; }
    done <"$root/packaging/windows/icu-data.lst"
    rm -f "$data"
    LD_LIBRARY_PATH=$work/host/lib "$work/host/bin/icupkg" -s "$work/items" -a "$work/keep.lst" new "$data"
    (cd "$work/windows" && logged "$work/windows.log" env CC=$triple-gcc-posix CXX=$triple-g++-posix \
        "$work/icu/source/configure" --host=$triple --with-cross-build="$work/host" --prefix="$icu_prefix.part" \
        "${icu_options[@]}" --disable-tools)
    logged "$work/windows-make.log" make -C "$work/windows" -j "$jobs"
    rm -rf "$icu_prefix.part"
    logged "$work/windows-install.log" make -C "$work/windows" install
    mv "$icu_prefix.part" "$icu_prefix"
    rm -rf "$work"
}

# qtbase: Core, Gui, Widgets, Test and the windows platform plugin, with ICU (Qt's codecs for GBK,
# Big5 and the rest); no OpenGL, D-Bus, network, SQL, printing or XML. Debian's tarball leaves out
# the Wintab headers for their licence, so no tablet events.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    -DFEATURE_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_icu=ON
)
# Qt's build needs ICU's headers and libraries, not its data.
qt_prefix=$(prefix_for qt "$qt_version" "${qt_options[@]}" "icu $icu_version ${icu_options[*]}")
build_qt() {
    local src work
    src=$(source_dir qt6-base "$qt_version")
    work=$cache/work/qtbase
    rm -rf "$work" "$qt_prefix.part"
    mkdir -p "$work"
    logged "$work.configure.log" cmake -S "$src" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCLAVORIN_WINDOWS_PREFIXES="$icu_prefix" -DICU_ROOT="$icu_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix.part" "${qt_options[@]}"
    logged "$work.build.log" cmake --build "$work" --parallel "$jobs"
    logged "$work.install.log" cmake --install "$work"
    mv "$qt_prefix.part" "$qt_prefix"
    rm -rf "$work" "$work".*.log
}

charts_options=(-DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)
charts_prefix=$(prefix_for qtcharts "$charts_version" "${charts_options[@]}" "$(basename "$qt_prefix")")
build_charts() {
    local src work
    src=$(source_dir qt6-charts "$charts_version")
    work=$cache/work/qtcharts
    rm -rf "$work" "$charts_prefix.part"
    mkdir -p "$work"
    # Installed into a prefix of its own, found beside Qt's.
    logged "$work.configure.log" cmake -S "$src" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCLAVORIN_WINDOWS_PREFIXES="$icu_prefix;$qt_prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DCMAKE_INSTALL_PREFIX="$charts_prefix.part" \
        -DCMAKE_PREFIX_PATH="$qt_prefix" "${charts_options[@]}"
    logged "$work.build.log" cmake --build "$work" --parallel "$jobs"
    logged "$work.install.log" cmake --install "$work"
    mv "$charts_prefix.part" "$charts_prefix"
    rm -rf "$work" "$work".*.log
}

# Prefixes of other versions or options are not used again.
prune() {
    local name=$1 keep=$2 old
    for old in "$cache/$name"-*; do
        [ -d "$old" ] && [ "$old" != "$keep" ] || continue
        say "removing $old (other sources or options)"
        rm -rf "$old"
    done
}

mkdir -p "$cache"
[ -d "$icu_prefix" ] || timed "ICU $icu_version" build_icu
[ -d "$qt_prefix" ] || timed "Qt $qt_version" build_qt
[ -d "$charts_prefix" ] || timed "Qt Charts $charts_version" build_charts
prune icu "$icu_prefix"
prune qt "$qt_prefix"
prune qtcharts "$charts_prefix"
say "ICU in $icu_prefix"
say "Qt in $qt_prefix"
say "Qt Charts in $charts_prefix"
if [ "${1:-}" = "--libraries" ]; then exit 0; fi

# The program and its tests, with the same warnings as on Linux, as errors. Configured afresh
# where the libraries have changed: CMake keeps what it found of the last ones.
say "building Clavorin in $build"
prefixes="$icu_prefix;$qt_prefix;$charts_prefix"
if [ "$(cat "$build/.clavorin-prefixes" 2>/dev/null)" != "$prefixes" ]; then
    rm -f "$build/CMakeCache.txt"
fi
mkdir -p "$build"
echo "$prefixes" >"$build/.clavorin-prefixes"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCLAVORIN_WINDOWS_PREFIXES="$prefixes" -DICU_ROOT="$icu_prefix" \
    -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$charts_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCLAVORIN_WERROR=ON -DCLAVORIN_BUILD_TESTS=ON -DCLAVORIN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

# The folder a Windows user runs, as Windows programs are installed: the program, its chart module,
# its sample texts, every DLL they import (read from their import tables, recursively; what is
# found nowhere here is Windows' own), Qt's Windows platform and style plugins, and Qt's Chinese
# translation. Stripped. Then the portable zip and the installer.
version=$(sed -n 's/^project(Clavorin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
package=$build/package
folder=$package/Clavorin
rm -rf "$package"
mkdir -p "$folder"
cmake --install "$build" --prefix "$package/stage" >/dev/null
cp "$package/stage/bin/"* "$folder/"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
# The native look: Qt 6.4's "windowsvista" style, which Qt 6.7 made "modernwindows".
styles=("$qt_prefix"/plugins/styles/q{windowsvista,modernwindows}style.dll)
for style in "${styles[@]}"; do
    [ ! -e "$style" ] || cp "$style" "$folder/styles/"
done
ls "$folder/styles/"*.dll >/dev/null 2>&1 || { say "no native style among ${styles[*]}"; exit 1; }
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$folder/translations/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$folder/qt.conf"
cp "$root/LICENSE" "$folder/LICENSE.txt"
runtime_dirs=("$icu_prefix/bin" "$qt_prefix/bin" "$charts_prefix/bin"
    "$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$($triple-g++-posix -print-file-name=libwinpthread-1.dll)")")
deploy_imports() {
    local file=$1 name dir found
    while read -r name; do
        [ -e "$folder/$name" ] && continue
        found=
        for dir in "${runtime_dirs[@]}"; do
            if [ -f "$dir/$name" ]; then
                found=$dir/$name
                break
            fi
        done
        [ -n "$found" ] || continue
        cp "$found" "$folder/$name"
        deploy_imports "$folder/$name"
    done < <($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
}
for file in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    deploy_imports "$file"
done
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec $triple-strip --strip-unneeded {} +
rm -rf "$package/stage"
(cd "$package" && rm -f "Clavorin-$version-windows-x64.zip" && zip -q -r -9 "Clavorin-$version-windows-x64.zip" Clavorin)

# The installer installs and uninstalls exactly the folder's files.
(
    cd "$folder"
    find . -type d ! -name . | sed 's|^\./||' | sort | while read -r dir; do
        printf 'CreateDirectory "$INSTDIR\\%s"\n' "${dir//\//\\}"
    done
    find . -type f | sed 's|^\./||' | sort | while read -r file; do
        printf 'File "/oname=%s" "%s"\n' "${file//\//\\}" "$folder/$file"
    done
) >"$package/files.nsh"
(
    cd "$folder"
    find . -type f | sed 's|^\./||' | sort | while read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
    done
    find . -depth -type d ! -name . | sed 's|^\./||' | while read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"
    done
) >"$package/unfiles.nsh"
makensis -V2 -DVERSION="$version" -DFILES="$package/files.nsh" -DUNFILES="$package/unfiles.nsh" \
    -DOUTFILE="$package/Clavorin-$version-setup-x64.exe" -DICON="$root/data/icons/clavorin.ico" \
    -DLICENSE="$root/LICENSE" -DSIZE_KB="$(du -sk "$folder" | cut -f1)" "$root/packaging/windows/clavorin.nsi"
say "$(du -sh "$folder" | cut -f1) in $(find "$folder" -type f | wc -l) files: $folder"
say "portable: $package/Clavorin-$version-windows-x64.zip ($(du -h "$package/Clavorin-$version-windows-x64.zip" | cut -f1))"
say "installer: $package/Clavorin-$version-setup-x64.exe ($(du -h "$package/Clavorin-$version-setup-x64.exe" | cut -f1))"
