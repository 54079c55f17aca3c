#!/usr/bin/env bash
# Renders the program's icon into the PNG sizes the menus use. Run after
# changing the SVG and commit the PNGs (needs rsvg-convert: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" cat.tavex.Analisi.svg -o "cat.tavex.Analisi-$size.png"
done
