#!/usr/bin/env bash
# Renders the programs' PNG icons from their SVG drawings (rsvg-convert, Debian's librsvg2-bin).
# The PNGs are committed; run this after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons"
for svg in *.svg; do
    name=${svg%.svg}
    for size in 16 22 24 32 48 64 128 256; do
        mkdir -p "${size}x${size}"
        rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/$name.png"
    done
done
