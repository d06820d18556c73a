#!/usr/bin/env bash
# Runs the README's test command in a fresh Debian 13 (trixie) tree made with debootstrap from the
# mirror apt uses here, on a clean clone of this repository's HEAD. Needs root; takes 20-30 minutes.
#   scripts/test-debian13.sh            a new tree, removed at the end
#   CLAVORIN_CHROOT=DIR scripts/test-debian13.sh
#                                       a tree kept in DIR (made there the first time) for reruns
# Extra arguments are passed to the test command as environment, e.g. CLAVORIN_QUICK=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "test-debian13: run as root (debootstrap and chroot)" >&2; exit 1; }
source "$root/scripts/tree.sh"
command -v debootstrap >/dev/null ||
    { "${tree_apt[@]}" update -q && DEBIAN_FRONTEND=noninteractive "${tree_apt[@]}" install -y -q debootstrap; }

# The mirror of the first Debian source apt knows here.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 2>/dev/null |
    grep -v security | head -n1)
mirror=${mirror:-http://deb.debian.org/debian/}

tree_init "${CLAVORIN_CHROOT:-}"

if [ ! -x "$tree/usr/bin/apt-get" ]; then
    echo "debootstrap trixie from $mirror into $tree"
    debootstrap --variant=minbase trixie "$tree" "$mirror" >"$tree_work/debootstrap.log" 2>&1 ||
        { tail -20 "$tree_work/debootstrap.log"; exit 1; }
fi
cp /etc/resolv.conf "$tree/etc/resolv.conf"
tree_mount

# A clean clone of what is committed, as CI tests it.
rm -rf "$tree/src/clavorin"
mkdir -p "$tree/src"
git clone -q "$root" "$tree/src/clavorin"
echo "== $(cat "$tree/etc/debian_version") in $tree, commit $(git -C "$root" rev-parse --short HEAD)"
chroot "$tree" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb "$@" \
    bash -c 'apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null &&
             DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q git ca-certificates >/dev/null &&
             cd /src/clavorin && scripts/test.sh'
