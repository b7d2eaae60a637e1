#!/bin/sh
# Renders the PNG sizes of the program's and the document types' icons from
# their SVG sources in src/files/icons/; the PNGs are committed beside them.
# Run after changing an SVG (needs rsvg-convert and the DejaVu fonts).
set -e
cd "$(dirname "$0")/../src/files/icons"
for size in 16 32 48 256; do
  rsvg-convert -w $size -h $size lumaretique.svg -o lumaretique-$size.png
done
for type in lmi lms lmv; do
  for size in 48 256; do
    rsvg-convert -w $size -h $size application-vnd.lumaretique.$type.svg -o application-vnd.lumaretique.$type-$size.png
  done
done
