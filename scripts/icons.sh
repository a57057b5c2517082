#!/usr/bin/env bash
# Redraws the PNG icons in data/icons/ from the scalable flask (data/icons/moraven.svg)
# after a change to it. Needs rsvg-convert (Debian's librsvg2-bin), which building
# does not: the PNGs are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" moraven.svg -o "moraven-$size.png"
done
