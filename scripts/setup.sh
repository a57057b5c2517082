#!/usr/bin/env bash
# Installs the Debian packages Moraven needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools
  libxcb1-dev
  xvfb xauth xdotool x11-utils openbox wmctrl
  fonts-liberation qt6-translations-l10n
  qt6-base-private-dev
  at-spi2-core dbus-daemon python3-pyatspi procps
  orca speech-dispatcher speech-dispatcher-audio-plugins
  clang libclang-rt-14-dev
  fusefat exfat-fuse dosfstools exfatprogs
  ffmpeg
  desktop-file-utils appstream libqt6svg6 hicolor-icon-theme dpkg-dev libglib2.0-bin
)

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
