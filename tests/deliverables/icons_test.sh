#!/usr/bin/env bash
# The icons kept in dist/icons are what testpat-icon makes today, each PNG
# is the size its folder names, and the SVG, drawn by an SVG renderer, is
# the same picture as the PNGs. 77: ImageMagick is missing.
set -u
generator=$1
kept=$2
command -v compare >/dev/null && command -v identify >/dev/null ||
    { echo "no ImageMagick: icons not compared"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$generator" "$scratch/hicolor" || fail "testpat-icon failed"
made=$(cd "$scratch/hicolor" && find . -type f | sort)
have=$(cd "$kept" && find . -type f | sort)
[ "$made" == "$have" ] || fail "the kept icons are not the files testpat-icon makes:"$'\n'"$made"
cmp -s "$scratch/hicolor/scalable/apps/testpat.svg" "$kept/scalable/apps/testpat.svg" ||
    fail "the kept SVG is out of date: cmake --build <dir> --target icons"

for png in $(cd "$kept" && find . -name '*.png' | sort); do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    size=$(identify -format '%wx%h' "$kept/$png")
    [ "$size" == "$folder" ] || fail "$png is $size"
    # Pixels, not bytes: another zlib may pack the same pixels differently.
    differ=$(compare -metric AE "$kept/$png" "$scratch/hicolor/$png" null: 2>&1)
    [ "$differ" == "0" ] || fail "$png is out of date ($differ pixels differ): cmake --build <dir> --target icons"
done

if command -v rsvg-convert >/dev/null; then
    for size in 256 48; do
        rsvg-convert -w $size -h $size "$kept/scalable/apps/testpat.svg" -o "$scratch/svg$size.png" ||
            fail "rsvg-convert could not draw the SVG"
        # Renderers smooth edges a little differently: a root mean square
        # difference of a few hundredths at most; a shape out of place
        # gives several times that.
        rmse=$(compare -metric RMSE "$scratch/svg$size.png" "$kept/${size}x${size}/apps/testpat.png" \
            null: 2>&1 | sed 's/.*(\(.*\)).*/\1/')
        awk -v e="$rmse" 'BEGIN { exit !(e < 0.025) }' ||
            fail "the SVG drawn at $size differs from the PNG: RMSE $rmse"
    done
    echo "the SVG drawn by rsvg-convert matches the PNGs"
else
    echo "no rsvg-convert: the SVG is not drawn"
fi
echo "icons: current and of the right sizes"
