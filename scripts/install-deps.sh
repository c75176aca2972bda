#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Usage: install-deps.sh demo|test|web
set -euo pipefail
what=${1:-test}
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

packages=(cmake ninja-build gcc g++ binutils pkg-config libx11-dev libxext-dev libxss-dev libxrandr-dev libxpresent-dev libxfixes-dev libxi-dev libgl-dev
          libwayland-dev wayland-protocols libxkbcommon-dev libpng-dev)
# Sound: the PulseAudio client library and ALSA's.
packages+=(libpulse-dev libasound2-dev)
# The browser build: Emscripten (with Debian's LLVM and node) and, to run the pages, Chromium.
# dpkg-dev: scripts/png-sources.sh unpacks Debian's libpng and zlib sources for it and for Windows.
web_packages=(emscripten chromium python3 dpkg-dev)
if [ "$what" = web ]; then
    packages+=("${web_packages[@]}")
fi
if [ "$what" = test ]; then
    packages+=("${web_packages[@]}")
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
               xvfb xdotool imagemagick openbox x11-utils x11-xkb-utils x11-xserver-utils procps
               libsdl2-dev libpixman-1-dev
               python3 python3-xlib dpkg-dev lintian
               sway grim wtype
               mingw-w64 wine wine64 libgl1-mesa-dri googletest)
    # Sound tests: a PulseAudio server of their own with its recorder; stress-ng for the measurement by hand.
    packages+=(pulseaudio pulseaudio-utils stress-ng)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # A desktop's own updater may hold the package lock: wait for it, then let apt wait too for
    # the moment between the check and its own lock.
    bash "$(dirname "$0")/wait-package-lock.sh"
    apt_wait=(-o DPkg::Lock::Timeout="${PSCREEN_PACKAGE_LOCK_WAIT:-1800}")
    "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
