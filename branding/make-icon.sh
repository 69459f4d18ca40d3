#!/bin/sh
# Rebuilds icon.ico (16 to 256 pixels) from icon.svg; needs ImageMagick.
set -eu
cd "$(dirname "$0")"
convert -background none icon.svg -define icon:auto-resize=256,128,64,48,32,24,16 icon.ico
