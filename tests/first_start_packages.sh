#!/usr/bin/env bash
# What a first start sets up: scripts/run.sh on a machine that has none of
# the packages, with apt-get, dpkg-query, cmake and the program itself stood
# in for, so that what it would install and build is recorded instead of done.
# It installs what building and running need, ffmpeg among them, and no
# package that only the tests use, and builds the program alone; the test
# command, scripts/test.sh, still installs every one of them.
# first_start_packages.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")

# Used by the test run alone: real windows under Xvfb and a window manager,
# the screen reader and its bus, clang's sanitizers and fuzzer, FAT and exFAT
# through FUSE, the desktop files' and the package's checkers, the compiler cache.
test_only=(xvfb xauth xdotool x11-utils openbox wmctrl at-spi2-core dbus-daemon python3-pyatspi
  orca speech-dispatcher speech-dispatcher-audio-plugins clang libclang-rt-14-dev
  fusefat exfat-fuse dosfstools exfatprogs desktop-file-utils appstream dpkg-dev libglib2.0-bin ccache)
# What building and running cannot do without.
needed=(g++ cmake qt6-base-dev qt6-tools-dev libxcb1-dev qt6-base-private-dev fonts-liberation ffmpeg)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/checkout/scripts" "$work/bin"
cp "$source_dir"/scripts/{run.sh,setup.sh,build.sh,test.sh} "$work/checkout/scripts/"
log=$work/log
stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}
stand_in dpkg-query 'exit 1'
stand_in apt-get "echo \"apt-get \$*\" >>'$log'"
stand_in sudo 'exec "$@"'
stand_in cmake "echo \"cmake \$*\" >>'$log'"
stand_in ctest 'exit 0'
mkdir -p "$work/checkout/build"
printf '#!/bin/sh\necho "moraven started" >>"%s"\n' "$log" >"$work/checkout/build/moraven"
chmod +x "$work/checkout/build/moraven"

# The packages the one install command of a script's run asked for.
installed() {
  : >"$log"
  PATH="$work/bin:$PATH" "$work/checkout/scripts/$1" >/dev/null
  sed -n 's/^apt-get .* install -y --no-install-recommends //p' "$log" | tr ' ' '\n' | sort -u
}

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

first_start=$(installed run.sh)
for p in "${test_only[@]}"; do
  grep -qx -- "$p" <<<"$first_start" && fail "scripts/run.sh installs $p, which only the tests use"
done
for p in "${needed[@]}"; do
  grep -qx -- "$p" <<<"$first_start" || fail "scripts/run.sh does not install $p"
done
builds=$(grep '^cmake --build' "$log" || true)
[ "$builds" = "cmake --build build --target moraven" ] || fail "scripts/run.sh builds: ${builds:-nothing}"
grep -qx 'moraven started' "$log" || fail "scripts/run.sh does not start the program"

everything=$(installed test.sh)
for p in "${test_only[@]}" "${needed[@]}"; do
  grep -qx -- "$p" <<<"$everything" || fail "scripts/test.sh does not install $p"
done
grep -qx 'cmake --build build' "$log" || fail "scripts/test.sh does not build everything"

[ $status -eq 0 ] && echo "scripts/run.sh installs $(wc -l <<<"$first_start") packages, scripts/test.sh $(wc -l <<<"$everything")"
exit $status
