#!/usr/bin/env bash
# The tree scripts (scripts/tree.sh) leave the machine's mounts as they found them: in a private
# mount namespace whose mounts propagate as a systemd host's do (shared), a tree is made, /proc,
# /sys and /dev mounted in it and taken down again; the mounts under the namespace's own /dev and
# /sys are all still there, and the tree is gone. Needs root; skipped (77) without it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root"; exit 77; }
unshare -m --propagation unchanged true 2>/dev/null || { echo "SKIP: no mount namespaces here"; exit 77; }
unshare -m --propagation unchanged bash -s "$root/scripts/tree.sh" <<'INNER'
set -euo pipefail
mount --make-rshared /
count() { grep -cE " /(dev|sys)/" /proc/self/mounts || true; }
before=$(count)
made=$(mktemp)
(
    source "$1"
    tree_init
    tree_mount
    echo "$tree" >"$made"
    grep -q " $tree/dev/pts " /proc/self/mounts || { echo "FAIL: the tree's /dev/pts is not mounted"; exit 1; }
    # Inside, / is a mount point (whose propagation the suite's tests change), as on a machine.
    grep -q " $tree " /proc/self/mounts || { echo "FAIL: the tree's / is not a mount point"; exit 1; }
)
after=$(count)
tree=$(cat "$made")
rm -f "$made"
[ "$after" -eq "$before" ] || { echo "FAIL: the host's mounts under /dev and /sys went from $before to $after"; exit 1; }
[ ! -e "$tree" ] || { echo "FAIL: the tree $tree is still there"; exit 1; }
echo "PASS: $before mounts under /dev and /sys before and after; the tree removed"
INNER
