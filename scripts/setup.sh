#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing need on Debian 12. Only missing
# packages are installed; through sudo when not root.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-qpa-plugins
    # tests: screens plugged in and out through the offscreen platform
    qt6-base-private-dev
    # run: fonts for the Chinese interface
    fonts-noto-cjk
    # tests: a real X screen with a tray, input and screenshots, sound files,
    # the Windows resource compiler, package checks, leak checks
    xvfb xauth xdotool wmctrl x11-utils imagemagick trayer openbox sox
    binutils-mingw-w64-x86-64 desktop-file-utils appstream dpkg-dev file valgrind python3
    # the tray conveniences' end-to-end test: gio launch
    libglib2.0-bin
    # the windows under other desktops: icewm, fluxbox, xfwm4 with xfce4-panel
    # and the session bus its tray talks over
    icewm fluxbox xfwm4 xfce4-panel dbus-x11
    # the quiet time's tests in time zones whose clocks skip midnight
    tzdata
    # the accessibility test: a screen reader's view through AT-SPI on a D-Bus
    # session of its own
    python3-pyatspi at-spi2-core dbus
    # the formatting check of the test command
    clang-format
    # the Wayland desktops' end-to-end tests: KWin and GNOME Shell with
    # XWayland, Qt's Wayland platform for the program without XWayland, gdbus
    # for their D-Bus interfaces, python3-gi for KWin's screenshots, setpriv
    # to run them as an ordinary user
    kwin-wayland gnome-shell xwayland qt6-wayland libglib2.0-bin python3-gi util-linux
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
