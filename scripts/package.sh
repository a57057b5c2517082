#!/usr/bin/env bash
# Builds Moraven's Debian package (build-release/moraven_<version>_<arch>.deb) with cpack.
#   scripts/package.sh [--check] [BUILD_DIR]
# Without BUILD_DIR it sets up and builds build-release/ first, the Release
# build that is shipped; with one (as the test run gives it) it packages that
# build as it stands. With --check it then installs the package on this machine, starts the
# installed program from its menu entry with two frames, as a file manager's
# "Open with" does, numbers them, and removes the package again, checking that
# nothing of it stays behind. The check needs root (or sudo) and installs
# nothing when a moraven package is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
build=${1:-}
if [ -z "$build" ]; then
  scripts/setup.sh
  scripts/build.sh --release
  build=build-release
fi
rm -f "$build"/moraven_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(realpath "$build"/moraven_*.deb)
echo "Built $deb"
$check || exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
id=$(sed -n 's/^MORAVEN_APP_ID:STRING=//p' "$build/CMakeCache.txt")
version=$(dpkg-deb -f "$deb" Version)

# One check at a time on a machine: they share the system's package database.
exec 9>/tmp/moraven-package-check.lock
flock 9
if dpkg-query -W -f='${Status}' moraven 2>/dev/null | grep -q 'install ok installed'; then
  echo "FAIL: a moraven package is installed on this machine already; the check would replace and remove it"
  exit 1
fi

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$deb" >/dev/null
installed=$(dpkg-query -L moraven)
remove() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 purge -y moraven >/dev/null
}
trap remove EXIT

status=0
[ "$(moraven --version)" = "moraven $version" ] || { echo "FAIL: moraven --version: $(moraven --version)"; status=1; }
entry=/usr/share/applications/$id.desktop
desktop-file-validate "$entry" || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" tests/desktop/open_with.sh "$entry" || status=1

trap - EXIT
remove
for path in $installed; do
  if [ -f "$path" ] || [ -L "$path" ]; then
    echo "FAIL: left behind after removal: $path"
    status=1
  fi
done
[ $status -eq 0 ] && echo "The package installs, starts from its menu entry with files, and removes cleanly"
exit $status
