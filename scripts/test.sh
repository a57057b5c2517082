#!/usr/bin/env bash
# Sets up, builds and runs every test: the offscreen ones and the real-window
# ones under Xvfb; then the program as it is shipped, built for release with
# any warning failing the build, installed and packaged; then the whole suite
# again, built with AddressSanitizer and UndefinedBehaviorSanitizer, with the
# fuzz targets run briefly where clang builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Built before the tests run, so that a warning fails the run in minutes.
scripts/build.sh --release
ctest --test-dir build --output-on-failure "$@"
ctest --test-dir build-release --output-on-failure "$@"

compiler=g++
command -v clang++ >/dev/null && compiler=clang++
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" -DMORAVEN_SANITIZE=ON -DMORAVEN_BENCHMARKS=OFF
cmake --build build-asan

# Every report ends the program that made it and goes to a log as well, so
# that one from a program a test starts (the real-window tests start the
# program itself) or from a child that gave up root fails the run too.
reports=$(mktemp -d)
chmod 1777 "$reports"
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/report"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/report"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
status=0
ctest --test-dir build-asan --output-on-failure "$@" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "== $(basename "$report")"
    cat "$report"
  done
  echo "Sanitizer reports above."
  status=1
fi
exit "$status"
