#!/usr/bin/env bash
# Configures and builds Moraven:
#   scripts/build.sh            into build/ (configured once): the program, its
#                               tests and benchmarks
#   scripts/build.sh --program  into build/: the program alone
#   scripts/build.sh --release  into build-release/: the program as it is shipped
#                               and packaged, a Release build in which any
#                               warning fails the build
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ "${1:-}" = --release ]; then
  # Configured every time, so that a build folder left from before cannot
  # ship without warnings as errors.
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DMORAVEN_TESTS=OFF -DMORAVEN_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
  cmake --build build-release
  exit
fi
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
if [ "${1:-}" = --program ]; then
  cmake --build build --target moraven
else
  cmake --build build
fi
