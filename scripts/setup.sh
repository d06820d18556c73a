#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Clavorin need, when missing.
#   scripts/setup.sh          what building and running need
#   scripts/setup.sh --test   that, and what the test suite needs (Xvfb, xdotool), Windows' too
#   scripts/setup.sh --windows  what the Windows build and its tests need (scripts/windows.sh)
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config libcanberra-dev
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
    libicu-dev           # detecting a text's encoding, folding typographic characters (Qt uses ICU too)
    qt6-charts-dev libxkbcommon-dev   # the chart of a run (Qt Charts and what its CMake package needs)
    fonts-arphic-uming   # a Song face whose Latin is exactly half its Chinese width
    fonts-inconsolata    # a face that draws l 1 I and O 0 apart, for the ASCII characters of the lines
    sound-theme-freedesktop libcanberra-pulse   # the error beep on a desktop with a sound server
    fcitx5-frontend-qt6  # Chinese input through fcitx5 (ibus support comes with Qt)
    qt6-wayland          # native Wayland; without it Qt runs through XWayland there
    libwayland-dev       # asking a Wayland compositor whether it draws title bars itself
)
# Debian 12 ships Qt's OpenGL development files, which Qt Charts' CMake package needs, apart;
# Debian 13 has them in qt6-base-dev.
if grep -qx 'VERSION_ID="12"' /etc/os-release 2>/dev/null; then
    packages+=(libqt6opengl6-dev)
fi
windows=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools   # the cross compilers, and pkg-config for Windows
    dpkg-dev                                     # apt-get source unpacks with dpkg-source
    qt6-base-dev-tools qt6-translations-l10n     # the host's moc and rcc; Qt's Chinese for the package
    wine64 wine nsis zip                         # running it, the installer, the portable folder
    locales                                      # a Chinese locale, for Wine's code page 936
)
if [ "${1:-}" = "--windows" ]; then
    packages+=("${windows[@]}")
fi
if [ "${1:-}" = "--test" ]; then
    packages+=("${windows[@]}")
    packages+=(
        xvfb xdotool x11-utils xauth imagemagick   # a private X server, driven and photographed
        xserver-xephyr x11-xserver-utils           # a screen that changes size (xrandr)
        qt6-gtk-platformtheme                      # the desktop's GTK theme (a dark one)
        openbox xfwm4 weston xwayland              # window managers, a Wayland compositor and its X server
        i3-wm mutter                               # a tiling window manager, GNOME's compositor
        kwin-wayland kwin-x11 kwin-style-breeze sway   # KDE's compositor and window manager, their title bars, a tiling one
        marco mate-settings-daemon-common muffin cinnamon-settings-daemon ukwm budgie-core   # MATE's, Cinnamon's, UKUI's and Budgie's window managers
        ibus ibus-libpinyin fcitx5 fcitx5-chinese-addons dbus dbus-daemon   # real input methods
        at-spi2-core python3-pyatspi orca          # what a screen reader hears, and says
        appstream desktop-file-utils lintian       # the launcher, the metadata and the package as Debian reads them
        rpm rpmlint appstream-util                 # the package as RPM distributions build and read it
        flatpak-builder python3-jsonschema         # the Flatpak manifest, read and checked offline
        fonts-dejavu-core fonts-noto-cjk fonts-wqy-zenhei fonts-wqy-microhei   # other line fonts
        clang clang-format                         # libFuzzer, and the format check
        libuchardet-dev                            # the other encoding detector, beside ICU's, in bench/
        qt6-base-private-dev                       # bench_typing: keys through Qt's window system queue, as a platform delivers them
        fortunes-zh manpages-zh manpages-ja fortunes-de fortunes-es manpages-fr   # real text for the encoding corpus
        manpages-pl manpages-cs manpages-hu manpages-tr manpages-ru fortunes-pl fortunes-cs fortunes-ru
    )
fi

updated=
install_missing() {
    local missing=() p status
    for p in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
        [ "$status" = "installed" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
            exit 1
        }
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    if [ -z "$updated" ]; then
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
        updated=1
    fi
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"
if [ "${1:-}" = "--test" ]; then
    # libFuzzer comes with the runtime of the distribution's clang, whichever version that is.
    version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
    install_missing "libclang-rt-$version-dev"
fi
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--windows" ]; then
    # Wine takes the Windows code page from the locale: 936 from zh_CN.
    if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
        echo "Generating the zh_CN.UTF-8 locale, for Wine's Chinese code page"
        if [ "$(id -u)" -eq 0 ]; then localedef -i zh_CN -f UTF-8 zh_CN.UTF-8; else sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8; fi
    fi
fi
