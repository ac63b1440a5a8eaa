#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; skips what is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
  qt6-l10n-tools qt6-tools-dev # lupdate, lrelease and their CMake functions: the window's languages
  libgif-dev libimagequant-dev
  libjpeg62-turbo-dev libtiff-dev zlib1g-dev libdeflate-dev
  liblcms2-dev   # colour profiles: tagged pictures keep their colours
  libexiv2-dev   # EXIF, IPTC and XMP carried into the outputs
  libgs-common   # the stock CMYK profile for CMYK JPEGs without a profile of their own
  icc-profiles-free colord-data   # tests: Adobe RGB-compatible, ProPhoto, P3-like profiles
  liblcms2-utils libimage-exiftool-perl   # tests: independent colour conversion and metadata oracle
  fonts-dejavu-core fonts-urw-base35
  googletest libgtest-dev
  imagemagick
  # Tahoma's metric-compatible substitute for the window's font
  fonts-wine
  # validators of the installed desktop entry and AppStream metainfo (ctest install_layout)
  desktop-file-utils
  appstream
  # GNU parallel: the test of a list split over several quarvel-cli processes
  parallel
  # a private session bus for the test of the file managers' menus and their notifications
  dbus-daemon
  libglib2.0-dev # tests: GLib reads the file managers' entries and command lines as they do
  libheif-dev libheif-examples # HEIC and AVIF reading; heif-enc makes the test pictures
  libavif-dev libavif-bin # AVIF writing; avifenc makes the AVIF test pictures
  libjxl-dev libjxl-tools # JPEG XL reading; cjxl makes the test pictures
  libwebp-dev webp # WebP reading and writing; cwebp and dwebp for the tests
  qt6-svg-dev # SVG drawing
  libstb-dev # stb_image, the TGA reader
  libraw-dev # camera RAW development
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # Another package manager (an unattended upgrade, a second set-up) may hold dpkg's or apt's
  # lock: wait for it instead of failing at once.
  apt=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900)
  if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
    "${apt[@]}" update
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
  fi
fi
