#!/usr/bin/env bash
# Builds the Debian package, installs it into a fresh minimal Debian 12 tree (debootstrap) with
# apt resolving its dependencies, and starts the installed program there under Xvfb.
# Needs root and Debian's package mirror; takes a few minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BUILD_DIR:-$root/build-package}
[ "$(id -u)" -eq 0 ] || { echo "check-package: run as root (debootstrap and chroot)" >&2; exit 1; }
source "$root/scripts/tree.sh"
command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive "${tree_apt[@]}" install -y -q debootstrap

"$root/scripts/setup.sh"
CLAVORIN_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DCLAVORIN_BUILD_TESTS=OFF \
    -DCLAVORIN_BUILD_BENCH=OFF
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/clavorin_*_amd64.deb)
echo "package: $deb"

tree_init
debootstrap --variant=minbase bookworm "$tree" http://deb.debian.org/debian >"$tree_work/debootstrap.log" 2>&1 ||
    { tail -20 "$tree_work/debootstrap.log"; exit 1; }
tree_mount
cp "$deb" "$tree/tmp/clavorin.deb"
cat >"$tree/tmp/check.sh" <<'INNER'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
apt-get -o DPkg::Lock::Timeout=600 install -y -q /tmp/clavorin.deb xvfb xdotool >/tmp/install.log 2>&1 || { tail -30 /tmp/install.log; exit 1; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' clavorin)"
test -x /usr/bin/clavorin
test -f /usr/share/applications/org.clavorin.clavorin.desktop
test -f /usr/share/icons/hicolor/scalable/apps/org.clavorin.clavorin.svg
test -f /usr/share/clavorin/examples/english-lighthouse.txt
# A display chosen free by Xvfb itself, so that two runs on one machine don't collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>/tmp/display >/dev/null 2>&1 &
xvfb=$!
pid=
# The X server and the program end with the check, whatever its outcome.
trap 'kill $pid $xvfb 2>/dev/null || true' EXIT
for i in $(seq 600); do [ -s /tmp/display ] && break; sleep 0.1; done
[ -s /tmp/display ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 /tmp/display)"
clavorin >/tmp/clavorin.log 2>&1 &
pid=$!
win=
for i in $(seq 600); do
    win=$(xdotool search --onlyvisible --name '^Clavorin$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { cat /tmp/clavorin.log; echo "FAIL: no window"; exit 1; }
echo "window: $(xdotool getwindowgeometry "$win" | tr '\n' ' ')"
xdotool mousemove 500 400 windowfocus --sync "$win" key alt+x
for i in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: Alt+X did not end it"; exit 1; fi
echo "PASS: the package installs on a fresh Debian 12 and the program starts and ends"
INNER
chroot "$tree" bash /tmp/check.sh
