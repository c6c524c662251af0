#!/bin/sh
# Checks the program's icons: that the committed files are what
# tools/make_icon.py draws, that each PNG shows the picture of the SVG at its
# size (rendered by librsvg, as a desktop renders it), and that the Win32
# icon holds its five images.
#
#   check-icons.sh <source folder> <scratch folder>
#
# Needs Python 3, rsvg-convert (librsvg2-bin) and ImageMagick's compare and
# identify.
set -e
source=$(cd "$1" && pwd)
scratch=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch/drawn"
python3 "$source/tools/make_icon.py" "$scratch/drawn"
for file in "$scratch"/drawn/*; do
    name=$(basename "$file")
    cmp -s "$file" "$source/res/$name" || fail "res/$name is not what tools/make_icon.py draws: run it and commit"
done
[ "$(ls "$scratch/drawn" | wc -l)" = 9 ] || fail "tools/make_icon.py wrote $(ls "$scratch/drawn" | wc -l) files, not 9"

# The mean difference of a PNG from librsvg's rendering of the SVG at the
# same size, in all four channels, on a scale of 0 to 1: edges rasterised
# differently stay far below the limit, another picture does not.
limit=0.004
for size in 16 24 32 48 64 128 256; do
    if [ "$size" = 32 ]; then png=$source/res/quarnevix.png; else png=$source/res/quarnevix-$size.png; fi
    rsvg-convert -w "$size" -h "$size" "$source/res/quarnevix.svg" -o "$scratch/svg-$size.png"
    [ "$(identify -format '%w %h' "$png")" = "$size $size" ] || fail "$(basename "$png") is not ${size}x$size"
    difference=$(compare -metric MAE "$png" "$scratch/svg-$size.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    echo "$(basename "$png"): mean difference from the SVG $difference"
    awk -v d="$difference" -v l="$limit" 'BEGIN { exit !(d + 0 <= l) }' ||
        fail "$(basename "$png") differs from the SVG at $size pixels by $difference (limit $limit)"
done

# The Win32 icon: 32 pixels in 16 colours, 16, 32 and 48 in true colour with
# alpha, 256 as PNG; in the directory, each entry's width, colour count and
# bit depth.
ico=$source/res/Quarnevix.ico
entries=$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')
[ "$entries" = 5 ] || fail "Quarnevix.ico holds $entries images, not 5"
i=0
found=""
while [ "$i" -lt "$entries" ]; do
    at=$((6 + 16 * i))
    set -- $(od -An -tu1 -j"$at" -N3 "$ico") $(od -An -tu2 -j$((at + 6)) -N2 "$ico") $(od -An -tu4 -j$((at + 12)) -N4 "$ico")
    width=$1 colours=$3 bits=$4 offset=$5
    [ "$width" = 0 ] && width=256
    kind=bmp
    [ "$(od -An -tx1 -j"$offset" -N4 "$ico" | tr -d ' ')" = 89504e47 ] && kind=png
    found="$found $width/$colours/$bits/$kind"
    i=$((i + 1))
done
[ "$found" = " 32/16/4/bmp 16/0/32/bmp 32/0/32/bmp 48/0/32/bmp 256/0/32/png" ] ||
    fail "Quarnevix.ico holds$found (width/colours/bits/kind)"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "icons: the committed files are the drawing's, each PNG shows the SVG"
