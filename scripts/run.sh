#!/usr/bin/env bash
# Sets up what building and running Moraven need, builds the program alone and
# starts it. scripts/test.sh sets up and builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --run
scripts/build.sh --program
exec build/moraven "$@"
