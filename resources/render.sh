#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every bitmap of the Vorlix artwork from the SVG sources:
#
#   resources/img/Vorlix-2_icon.512px.png       the emblem at 512 px
#   resources/img/background/Vorlix.png         welcome-page background (compiled in)
#   resources/icons/hicolor/NxN/apps/vorlix.png desktop theme icons, N = 16 ... 512;
#                                               16 to 64 also the tray icon (compiled in)
#   resources/icons/hicolor/scalable/apps/vorlix.svg
#   packaging/windows/vorlix.ico                icon group of the Windows executable
#
# The outputs are kept in the repository; the build never runs this script.
# Run it after editing emblem.svg, emblem-small.svg or background.svg.
#
# Needs: rsvg-convert (librsvg2-bin) and convert (imagemagick).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"

for tool in rsvg-convert convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "render.sh: '$tool' not found (install librsvg2-bin and imagemagick)" >&2
        exit 1
    fi
done

emblem="$here/emblem.svg"
# 16 to 32 px come from a simplified drawing whose edges sit on the pixel grid;
# the full drawing turns to mush at those sizes.
emblem_small="$here/emblem-small.svg"
background="$here/background.svg"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source_for() {
    if [ "$1" -le 32 ]; then echo "$emblem_small"; else echo "$emblem"; fi
}

# Render one square size to an 8-bit RGBA PNG without time stamps, so that
# re-running the script on unchanged sources leaves git with nothing to commit.
render_png() { # svg width height out
    rsvg-convert --width "$2" --height "$3" \
        --format png --output "$work/raw.png" "$1"
    convert "$work/raw.png" -strip -define png:exclude-chunks=date,time \
        -define png:bit-depth=8 "PNG32:$4"
}

mkdir -p "$here/img/background"
render_png "$emblem" 512 512 "$here/img/Vorlix-2_icon.512px.png"
render_png "$background" 1920 1080 "$here/img/background/Vorlix.png"

for n in 16 24 32 48 64 128 256 512; do
    dir="$here/icons/hicolor/${n}x${n}/apps"
    mkdir -p "$dir"
    render_png "$(source_for "$n")" "$n" "$n" "$dir/vorlix.png"
done
mkdir -p "$here/icons/hicolor/scalable/apps"
cp "$emblem" "$here/icons/hicolor/scalable/apps/vorlix.svg"

# Windows icon group: ten images. ImageMagick writes each image below 256 px
# as a 32-bit BMP with alpha and the 256 px one as PNG.
ico_frames=()
for n in 16 24 32 48 64 72 80 96 128 256; do
    render_png "$(source_for "$n")" "$n" "$n" "$work/ico-$n.png"
    ico_frames+=("$work/ico-$n.png")
done
mkdir -p "$root/packaging/windows"
convert "${ico_frames[@]}" "ICO:$root/packaging/windows/vorlix.ico"

echo "render.sh: artwork regenerated"
