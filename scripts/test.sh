#!/usr/bin/env bash
# Sets up, builds and runs every test: the offscreen ones and the real-window ones under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure "$@"
