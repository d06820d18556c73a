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
command -v debootstrap >/dev/null || { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; }

# The mirror of the first Debian source apt knows here.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 2>/dev/null |
    grep -v security | head -n1)
mirror=${mirror:-http://deb.debian.org/debian/}

tree=${CLAVORIN_CHROOT:-}
keep=1
if [ -z "$tree" ]; then
    tree=$(mktemp -d /var/tmp/clavorin-debian13-XXXXXX)
    keep=
fi
# The tree's root is the system's /: open to every user, as on a real machine (mktemp makes it
# private, and then a test's program run as another user, sway as nobody, finds nothing at all).
mkdir -p "$tree"
chmod 755 "$tree"
mounted=()
cleanup() {
    local m i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        m=${mounted[i]}
        umount -R "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
    [ -n "$keep" ] || rm -rf --one-file-system "$tree"
}
trap cleanup EXIT
bind() {
    mkdir -p "$tree/$2"
    mount --rbind "$1" "$tree/$2"
    mount --make-rslave "$tree/$2"
    mounted+=("$tree/$2")
}

if [ ! -x "$tree/usr/bin/apt-get" ]; then
    echo "debootstrap trixie from $mirror into $tree"
    debootstrap --variant=minbase trixie "$tree" "$mirror" >"$tree.debootstrap.log" 2>&1 ||
        { tail -20 "$tree.debootstrap.log"; exit 1; }
    rm -f "$tree.debootstrap.log"
fi
cp /etc/resolv.conf "$tree/etc/resolv.conf"
mkdir -p "$tree/proc" && mount -t proc proc "$tree/proc" && mounted+=("$tree/proc")
bind /sys sys
bind /dev dev
mkdir -p "$tree/tmp" && chmod 1777 "$tree/tmp"

# A clean clone of what is committed, as CI tests it.
rm -rf "$tree/src/clavorin"
mkdir -p "$tree/src"
git clone -q "$root" "$tree/src/clavorin"
echo "== $(cat "$tree/etc/debian_version") in $tree, commit $(git -C "$root" rev-parse --short HEAD)"
chroot "$tree" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb "$@" \
    bash -c 'apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q git ca-certificates >/dev/null &&
             cd /src/clavorin && scripts/test.sh'
