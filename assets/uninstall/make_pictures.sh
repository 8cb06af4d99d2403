#!/usr/bin/env bash
# Makes the uninstaller's header picture and icon with ImageMagick. Run once by hand; the results
# are committed beside this script.
set -euo pipefail
cd "$(dirname "$0")"
bold=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
regular=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf

# One hexagon of radius R around (X, Y), pointy side up, as an ImageMagick polygon.
hexagon() {
  awk -v x="$1" -v y="$2" -v r="$3" 'BEGIN {
    printf "polygon";
    for (i = 0; i < 6; i++) { a = (60 * i + 30) * 3.14159265 / 180; printf " %.1f,%.1f", x + r * cos(a), y + r * sin(a) }
  }'
}

# The shell pattern: a small honeycomb of hexagons at the right end of the header.
shell=""
r=15
w=$(awk -v r=$r 'BEGIN { printf "%.1f", r * sqrt(3) }')
for row in 0 1 2 3; do
  for col in 0 1 2 3; do
    x=$(awk -v c=$col -v row=$row -v w="$w" 'BEGIN { printf "%.1f", 500 + c * w + (row % 2) * w / 2 }')
    y=$(awk -v row=$row -v r=$r 'BEGIN { printf "%.1f", 2 + row * r * 1.5 }')
    shell="$shell $(hexagon "$x" "$y" $((r - 2)))"
  done
done

# White where the window's step title lies on the picture (left 160 pixels), then the sky gradient.
convert -size 584x70 xc:white \
  \( -size 70x424 gradient:'#FFFFFF'-'#C1E1FF' -rotate -90 \) -geometry +160+0 -composite \
  \( -size 584x70 xc:none -fill '#4D97F0' -stroke none -draw "$shell" -channel A -evaluate multiply 0.22 +channel \) \
  -composite \
  -fill '#0059B3' -draw 'rectangle 0,67 583,69' \
  -fill '#4D97F0' -draw 'rectangle 0,65 583,66' \
  -font "$bold" -pointsize 26 -fill '#0059B3' -gravity NorthEast -annotate +118+14 'Zelvora' \
  -font "$regular" -pointsize 13 -fill '#2E6FBF' -gravity NorthEast -annotate +119+44 'Demo' \
  -quality 92 -strip header.jpg

# The icon: a blue tile with a white shell hexagon and a red removal badge, at 48, 32 and 16.
for s in 48 32 16; do
  convert -size ${s}x${s} gradient:'#4D97F0'-'#0059B3' \
    \( -size ${s}x${s} xc:none -fill white -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $((s / 6)),$((s / 6))" \) \
    -alpha set -compose DstIn -composite -compose Over \
    -fill none -stroke white -strokewidth "$(awk -v s=$s 'BEGIN { printf "%.1f", s / 16 }')" \
    -draw "$(hexagon $((s * 45 / 100)) $((s * 45 / 100)) $((s * 30 / 100)))" \
    -stroke none -fill '#D32F2F' -draw "circle $((s * 3 / 4)),$((s * 3 / 4)) $((s * 3 / 4)),$((s * 97 / 100))" \
    -fill white -draw "rectangle $((s * 3 / 4 - s / 8)),$((s * 3 / 4 - s / 32)) $((s * 3 / 4 + s / 8)),$((s * 3 / 4 + s / 32))" \
    icon-$s.png
done
convert icon-48.png icon-32.png icon-16.png uninstall.ico
rm -f icon-48.png icon-32.png icon-16.png
