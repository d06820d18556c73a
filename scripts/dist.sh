#!/usr/bin/env bash
# Makes the source tarball of what is committed (HEAD): clavorin-VERSION.tar.gz in FOLDER (default
# the current one), its files under clavorin-VERSION/, as packagers build from.
#   scripts/dist.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-.}
version=$(sed -n 's/^project(Clavorin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "dist: no version in CMakeLists.txt" >&2; exit 1; }
tarball="$folder/clavorin-$version.tar.gz"
git -C "$root" archive --format=tar.gz --prefix="clavorin-$version/" -o "$(realpath "$folder")/clavorin-$version.tar.gz" HEAD
echo "$tarball"
