#!/usr/bin/env bash
# Sets up, builds and starts Moraven.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# The program places its own windows, which Wayland does not allow: use XWayland
# unless the user picked a platform.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=xcb
fi
exec build/moraven "$@"
