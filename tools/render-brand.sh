#!/usr/bin/env bash
# Renders the application icon in its sizes and the title banner from their
# SVG sources in desktop/resources/. Run by hand after changing a source;
# the pictures are kept in the tree so that builds need no renderer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
res="$root/desktop/resources"
tool="$(mktemp -d)/vindral-render-svg"
# shellcheck disable=SC2046
g++ -std=c++17 -O1 -fPIC "$root/tools/vindral-render-svg.cpp" -o "$tool" $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
export QT_QPA_PLATFORM=offscreen
for size in 16 22 24 32 48 64 72 128 256; do
  "$tool" "$res/vindral-icon.svg" "$res/icons/app/icon-${size}x${size}.png" "$size" "$size"
done
"$tool" "$res/title-banner.svg" "$res/images/app_title_banner.jpg" 512 250
rm -rf "$(dirname "$tool")"
