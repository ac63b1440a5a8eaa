#!/usr/bin/env bash
# Screenshots of the installed program for docs/ and the help page: installs the build into a
# stage folder, starts it from its desktop entry (gio launch, with two pictures of the test corpus)
# on a virtual screen with a window manager, and takes the main window, the settings dialog and
# the help page that F1 opens in a browser.
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
# Needs (not part of the set-up): xvfb openbox xdotool imagemagick dillo xdg-utils libglib2.0-bin
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
work=$(mktemp -d)
mkdir -p "$out"
trap 'dpidc stop >/dev/null 2>&1; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/home/.local/share/applications" "$work/runtime" "$work/pictures"
chmod 700 "$work/runtime"
cp tests/data/corpus/jpeg/pillow/hopper_gray.jpg "$work/pictures/a.jpg"
cp "$(find tests/data/corpus/png -name '*.png' | sort | head -1)" "$work/pictures/b.png"
cp tests/data/corpus/jpeg/pillow/hopper_bad_exif.jpg "$work/pictures/c.jpg"
pictures=("$work/pictures/a.jpg" "$work/pictures/b.png")

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_DIRS="$work/prefix/share:/usr/share" PATH="$work/prefix/bin:$PATH"
export DISPLAY=:77 LANG=C.UTF-8
Xvfb :77 -screen 0 1024x768x24 -nolisten tcp &
sleep 1
openbox &
sleep 1
# The help page opens in a small browser.
mkdir -p "$work/home/.config"
printf '[Default Applications]\ntext/html=dillo.desktop\n' > "$work/home/.config/mimeapps.list"

shot() { # window-id file
  sleep 1
  import -window "$1" -frame "$2"
  echo "wrote $2"
}

gio launch "$work/prefix/share/applications/org.example.quarvel.desktop" "${pictures[0]}" "${pictures[1]}" &
main=$(xdotool search --sync --onlyvisible --name '^Quarvel$' | head -1)
xdotool windowactivate --sync "$main" || true
shot "$main" "$out/installed-window.png"

# A second start from the desktop entry hands c.jpg to the running window.
gio launch "$work/prefix/share/applications/org.example.quarvel.desktop" "$work/pictures/c.jpg"
sleep 2
shot "$main" "$out/second-start.png"

xdotool key ctrl+p
dialog=$(xdotool search --sync --onlyvisible --name 'Настройки программы' | head -1)
shot "$dialog" "$out/settings-dialog.png"
xdotool key Escape
sleep 1

xdotool windowactivate --sync "$main" || true
xdotool key F1
browser=$(xdotool search --sync --onlyvisible --class 'dillo' | head -1)
xdotool windowsize "$browser" 900 700
shot "$browser" "$out/help-page.png"
