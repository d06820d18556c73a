# A Debian tree for chroot, made and taken down without touching the host's mounts; sourced by
# scripts/check-package.sh and scripts/test-debian13.sh, run as root.
#   tree_init [DIR]     the tree in DIR (kept at the end), or in a new folder removed at the end;
#                       sets $tree, and $tree_work: a folder beside it for logs, removed at the end
#   tree_mount          the tree bound onto itself (its / a mount point), /proc, and /sys and /dev
#                       bound as slaves: unmounting them in the tree never reaches the host's own
#                       mounts under them (/dev/pts, /dev/shm, cgroups)
# At exit: every process still running in the tree (an X server a check started) is ended, the
# mounts are taken down recursively, innermost first, and the folders removed without crossing
# into another file system.

# Root reached by `su` without `-` has no sbin folders in its PATH, where debootstrap and chroot lie.
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"

tree=
tree_work=
tree_keep=
tree_mounted=()

tree_cleanup() {
    local m i p
    if [ -n "$tree" ] && [ -d "$tree" ]; then
        for p in /proc/[0-9]*; do
            [ "$(readlink "$p/root" 2>/dev/null)" = "$tree" ] && kill "${p#/proc/}" 2>/dev/null
        done
        sleep 0.5
        for p in /proc/[0-9]*; do
            [ "$(readlink "$p/root" 2>/dev/null)" = "$tree" ] && kill -9 "${p#/proc/}" 2>/dev/null
        done
    fi
    for ((i = ${#tree_mounted[@]} - 1; i >= 0; i--)); do
        m=${tree_mounted[i]}
        umount -R "$m" 2>/dev/null || umount -R -l "$m" 2>/dev/null || true
    done
    # The logs' folder lies outside the tree; nothing of the tree is removed while anything is
    # still mounted in it.
    [ -z "$tree_work" ] || rm -rf --one-file-system "$tree_work"
    if [ -n "$tree" ] && grep -q " $tree/" /proc/self/mounts; then
        echo "tree: mounts left in $tree; not removing it" >&2
        return
    fi
    [ -n "$tree_keep" ] || [ -z "$tree" ] || rm -rf --one-file-system "$tree"
}

tree_init() {
    tree_work=$(mktemp -d /var/tmp/clavorin-tree-work-XXXXXX)
    if [ -n "${1:-}" ]; then
        tree=$1
        tree_keep=1
    else
        tree=$(mktemp -d /var/tmp/clavorin-tree-XXXXXX)
    fi
    trap tree_cleanup EXIT
    # The tree's root is the system's /: open to every user, as on a real machine (mktemp makes it
    # private; apt's own user, and a test's program run as another user, would find nothing).
    mkdir -p "$tree"
    chmod 755 "$tree"
}

tree_bind() {
    mkdir -p "$tree/$2"
    mount --rbind "$1" "$tree/$2"
    tree_mounted+=("$tree/$2")
    mount --make-rslave "$tree/$2"
}

tree_mount() {
    # The tree's root a mount point of its own, private, as a machine's / is: what runs inside can
    # change its propagation (mount --make-rshared /) without reaching the host's.
    mount --bind "$tree" "$tree"
    tree_mounted+=("$tree")
    mount --make-private "$tree"
    mkdir -p "$tree/proc"
    mount -t proc proc "$tree/proc"
    tree_mounted+=("$tree/proc")
    tree_bind /sys sys
    tree_bind /dev dev
    mkdir -p "$tree/tmp"
    chmod 1777 "$tree/tmp"
}

# apt waits for another apt (an unattended upgrade) to let go of its lock, rather than failing.
tree_apt=(apt-get -o DPkg::Lock::Timeout=600)
