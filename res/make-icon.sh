#!/bin/bash
# Draws the program's icon with ImageMagick and writes res/parquell.ico:
# a red car parked beside a blue "P" parking sign, on a transparent
# background, as a 32x32 and a 16x16 image, each with a 256-colour palette
# (8 bits a pixel) and a one-bit transparency mask.
#
#     bash res/make-icon.sh
#
# Needs ImageMagick's convert (Debian: apt-get install imagemagick).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=$here/parquell.ico
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- 32x32: drawn at 256x256 and scaled down ---------------------------------
# The car faces right: rear at the left, bonnet and headlight at the right.
sign_blue='#1a56b8'
convert -size 256x256 xc:none \
    -fill "$sign_blue" -stroke white -strokewidth 8 \
    -draw 'roundrectangle 160,6 248,94 14,14' \
    -stroke none -fill white \
    -draw "path 'M 178,20 L 208,20 A 21,21 0 0 1 208,62 L 196,62 L 196,82 L 178,82 Z'" \
    -fill "$sign_blue" \
    -draw "path 'M 196,34 L 206,34 A 7,7 0 0 1 206,48 L 196,48 Z'" \
    -stroke '#6d0f0f' -strokewidth 6 -fill '#d7262b' \
    -draw "path 'M 14,200 L 14,150 Q 16,138 30,134 L 52,96 Q 56,88 68,88 L 138,88 Q 150,88 158,96 L 190,132 L 228,140 Q 244,144 246,160 L 246,200 Z'" \
    -stroke '#1d3550' -strokewidth 4 -fill '#aee0ff' \
    -draw "path 'M 42,132 L 64,102 Q 66,99 72,99 L 100,99 L 100,132 Z'" \
    -draw "path 'M 112,132 L 112,99 L 136,99 Q 143,99 148,104 L 174,132 Z'" \
    -stroke '#111111' -strokewidth 4 -fill '#2a2a2a' \
    -draw 'circle 66,200 66,228' -draw 'circle 196,200 196,228' \
    -stroke none -fill '#c8c8c8' \
    -draw 'circle 66,200 66,212' -draw 'circle 196,200 196,212' \
    -fill '#ffe36b' -draw 'rectangle 234,150 246,162' \
    -fill '#ff8a3d' -draw 'rectangle 14,148 22,160' \
    "$tmp/large.png"
convert "$tmp/large.png" -resize 32x32 "$tmp/32.png"

# --- 16x16: drawn pixel by pixel ---------------------------------------------
# Too small for the scaled-down picture to stay legible, so the same scene
# is laid out here by hand, one character a pixel. It keeps more than 16
# colours, or the icon writer would store this image with 4 bits a pixel.
small_map=(
    '..........LLLLL.'
    '.........BBWWWBB'
    '.........BBWBWBB'
    '.........BBWWWBB'
    '.........BBWBBBB'
    '.........BBWBBBB'
    '..........bbbbb.'
    '....rrrrr.......'
    '...RGGRGGR......'
    '..RgggRgggR.....'
    '.RRRRRRRRRRrrrr.'
    'ORRRRRxRRRRRRRRY'
    'dRkKKkxRRRkKKkRd'
    'DDKHhKDDDDKHhKDD'
    '..KhhK....KhhK..'
    '...KK......KK...'
)
colour_of() {
    case $1 in
        B) echo "$sign_blue" ;;  # parking sign
        L) echo '#3a78d6' ;;     # its lit top edge
        b) echo '#123f8a' ;;     # its shaded bottom edge
        W) echo '#ffffff' ;;     # the letter P
        R) echo '#d7262b' ;;     # body
        r) echo '#ef4b4f' ;;     # roof and bonnet, in the light
        x) echo '#a81c20' ;;     # door seam
        D) echo '#8e1418' ;;     # sill, in shadow
        d) echo '#6d0f0f' ;;     # bumper corners
        G) echo '#aee0ff' ;;     # windows
        g) echo '#86c3ec' ;;     # their lower half
        K) echo '#1c1c1c' ;;     # tyres
        k) echo '#6e1216' ;;     # wheel arches
        H) echo '#d2d2d2' ;;     # wheel hubs, lit
        h) echo '#9a9a9a' ;;     # wheel hubs
        O) echo '#ff8a3d' ;;     # rear light
        Y) echo '#ffe36b' ;;     # headlight
        *) return 1 ;;
    esac
}
small_draw=$(
    for ((y = 0; y < ${#small_map[@]}; y++)); do
        row=${small_map[y]}
        for ((x = 0; x < ${#row}; x++)); do
            c=${row:x:1}
            [ "$c" = . ] && continue
            printf 'fill %s point %d,%d\n' "$(colour_of "$c")" "$x" "$y"
        done
    done
)
convert -size 16x16 xc:none +antialias -draw "$small_draw" "$tmp/16.png"

# --- the icon file -------------------------------------------------------------
# Every pixel fully opaque or fully transparent (the mask has one bit), at
# most 256 colours, and a palette image type so that the icon writer stores
# 8 bits a pixel rather than 32.
convert "$tmp/32.png" "$tmp/16.png" \
    -channel A -threshold 50% +channel \
    -colors 256 -type PaletteMatte \
    "$out"
echo "wrote $out"
