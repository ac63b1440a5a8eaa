#!/usr/bin/env bash
# Times build/quarvel-cli against ImageMagick, GraphicsMagick, libvips and Pillow (avifenc and cjxl
# for AVIF and JPEG XL: W7 to W9) on the photo set of bench/make-corpus.sh. Extra arguments go to
# compare.py (--rounds N, --only W1,W2, --no-psnr).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(imagemagick graphicsmagick libvips-tools python3-pil libavif-bin libjxl-tools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" ||
    { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; }
fi
[ -d "${QUARVEL_BENCH_DIR:-/tmp/quarvel-bench}/jpg" ] || bash bench/make-corpus.sh
exec /usr/bin/python3 bench/compare.py "$@"
