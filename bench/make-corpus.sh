#!/usr/bin/env bash
# Assembles the photo set for bench/compare.sh outside the tree (never commit the images):
#   $QUARVEL_BENCH_DIR/jpg/   20 JPEG photographs, 4 to 18 megapixels
#   $QUARVEL_BENCH_DIR/png/   the same photographs as PNG
#   $QUARVEL_BENCH_DIR/jpg3/  a 3-photo subset (small, middle, large)
# The photographs come from Debian's wallpaper packages, installed here when missing.
set -euo pipefail
out=${QUARVEL_BENCH_DIR:-/tmp/quarvel-bench}

packages=(mate-backgrounds plasma-workspace-wallpapers imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" ||
    { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

m=/usr/share/backgrounds/mate
w=/usr/share/wallpapers
photos=(
  "$m/nature/Aqua.jpg" "$m/nature/Garden.jpg" "$m/nature/LadyBird.jpg" "$m/nature/TwoWings.jpg"
  "$m/nature/YellowFlower.jpg" "$m/nature/Wood.jpg" "$m/abstract/Elephants_3840x2160.jpg"
  "$m/abstract/Elephants_5640x3172.jpg"
  "$w/Autumn/contents/images/2560x1600.jpg" "$w/BytheWater/contents/images/2560x1600.jpg"
  "$w/ColdRipple/contents/images/2560x1600.jpg" "$w/ColorfulCups/contents/images/2560x1600.jpg"
  "$w/Kite/contents/images/2560x1600.jpg" "$w/PastelHills/contents/images/3200x2000.jpg"
  "$w/SafeLanding/contents/images/1622x2880.jpg" "$w/SafeLanding/contents/images/5120x2880.jpg"
  "$w/Flow/contents/images/5120x2880.jpg" "$w/Honeywave/contents/images/5120x2880.jpg"
  "$w/Shell/contents/images/5120x2880.jpg" "$w/Volna/contents/images/5120x2880.jpg"
)

rm -rf "$out"
mkdir -p "$out/jpg" "$out/png" "$out/jpg3"
i=0
for p in "${photos[@]}"; do
  i=$((i + 1))
  name=$(printf 'photo%02d' "$i")
  cp "$p" "$out/jpg/$name.jpg"
  convert "$p" -strip "$out/png/$name.png"
done
# Small, middle and large photograph.
cp "$out/jpg/photo01.jpg" "$out/jpg/photo14.jpg" "$out/jpg/photo17.jpg" "$out/jpg3/"

du -sh "$out"/* | sed "s|$out/||"
echo "bench corpus: $out"
