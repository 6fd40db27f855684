#!/usr/bin/env bash
# Renders every sprite SVG with the game's own SVG loader into a temporary folder for review:
# one PNG per sprite, a contact sheet of all of them over the light and the dark background,
# and a sheet of the tinted board boxes and keys under each result colour.
#
#   tools/preview-art.sh [--size N] [--out DIR] [--icon]
#
# --icon also rewrites resources/Images/icon.png (256 x 256) from icon.svg.
# Exits non-zero when a sprite does not load or renders fully transparent.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
images="$root/resources/Images"
size=160
out=""
icon=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --icon) icon=1; shift ;;
    *) echo "usage: $0 [--size N] [--out DIR] [--icon]" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out="$(mktemp -d -t tivrel-art.XXXXXX)"
mkdir -p "$out"

# svgcheck builds on its own, so previews work whatever state the rest of the tree is in.
build="$out/build"
cmake -S "$root/tools" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target svgcheck -j"$(nproc)" >/dev/null
svgcheck="$build/svgcheck"

cd "$images"
mapfile -t svgs < <(find . -name '*.svg' | sed 's|^\./||' | sort)
status=0
"$svgcheck" --size "$size" --out "$out/png" --sheet "$out/sheet.png" "${svgs[@]}" >/dev/null || status=1
"$svgcheck" --size "$size" --tint FFFFFF,807E89,FFB800,30B800 --sheet "$out/tinted.png" \
  GameScene/*/WhiteBox*.svg GameScene/*/key.svg GameScene/*/enterKey.svg Common/loader.svg \
  >/dev/null || status=1
if [ "$icon" -eq 1 ]; then
  "$svgcheck" --size 256 --out "$out/icon" icon.svg >/dev/null && cp "$out/icon/icon.png" icon.png
fi

echo "${#svgs[@]} sprites rendered into $out"
echo "contact sheet: $out/sheet.png   tinted boxes and keys: $out/tinted.png"
exit "$status"
