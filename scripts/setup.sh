#!/usr/bin/env bash
# Installs the Debian packages Moraven needs, when any is missing:
#   scripts/setup.sh        to build it, run it and run every test (scripts/test.sh)
#   scripts/setup.sh --run  to build it and run it, and no more (scripts/run.sh)
set -euo pipefail

# What building the program and running it need: the compiler and Qt, the
# fonts its fixed layout is measured in, Qt's Russian texts for the boxes'
# buttons, and ffmpeg, which "Собрать ролик" starts.
run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools
  libxcb1-dev
  qt6-base-private-dev
  fonts-liberation qt6-translations-l10n
  ffmpeg
)
# What only the tests need: real windows under Xvfb and a window manager, a
# screen reader and its bus, clang with its sanitizer and fuzzer runtimes,
# FAT and exFAT through FUSE, the desktop files' and the package's checkers.
test_packages=(
  ccache
  xvfb xauth xdotool x11-utils openbox wmctrl
  at-spi2-core dbus-daemon python3-pyatspi procps
  orca speech-dispatcher speech-dispatcher-audio-plugins
  clang libclang-rt-14-dev
  fusefat exfat-fuse dosfstools exfatprogs
  desktop-file-utils appstream libqt6svg6 hicolor-icon-theme dpkg-dev libglib2.0-bin
)

packages=("${run_packages[@]}")
[ "${1:-}" = --run ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
