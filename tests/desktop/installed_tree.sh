#!/usr/bin/env bash
# Installs the build into a fresh prefix as `cmake --install` does and checks
# what a desktop reads from it: the menu entry, the AppStream metadata and
# the icons at every size.
# installed_tree.sh BUILD_DIR PREFIX APP_ID ICON_CHECKER SIZE...
set -euo pipefail
build=$1 prefix=$2 id=$3 checker=$4
shift 4

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
expect() {  # a file the install must have put there
  [ -f "$prefix/$1" ] || { echo "FAIL: not installed: $1"; status=1; }
}
expect bin/moraven
expect "share/applications/$id.desktop"
expect "share/metainfo/$id.metainfo.xml"
expect "share/icons/hicolor/scalable/apps/$id.svg"
for size in "$@"; do
  expect "share/icons/hicolor/${size}x${size}/apps/$id.png"
done
[ -x "$prefix/bin/moraven" ] || { echo "FAIL: bin/moraven is not executable"; status=1; }

# desktop-file-validate prints its complaints and fails on errors; warnings
# and hints are printed too and count as failures here.
out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || status=1
[ -z "$out" ] || { echo "$out"; status=1; }
grep -qx "Exec=moraven %F" "$prefix/share/applications/$id.desktop" \
  || { echo "FAIL: the entry does not hand the program its files"; status=1; }

appstreamcli validate --no-net --pedantic --explain "$prefix/share/metainfo/$id.metainfo.xml" || status=1

QT_QPA_PLATFORM=offscreen "$checker" "$prefix" "$id" "$@" || status=1
exit $status
