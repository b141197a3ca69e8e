#!/usr/bin/env bash
# Remakes the pictures of the kinds of tile set in docs/tile-sets.md and the README, with tilegen
# and the program themselves on a private Xvfb server: docs/kinds_layouts.jpg (for a stone wall,
# bark, cracks and foliage: the edge, corner and three-colour sets tilegen makes from each, laid
# out by tilegen --preview at one texel per pixel, from near and from afar) and
# docs/compare_kinds.jpg (the split view, the filtered edge set on the left against the corner
# set and then the three-colour set on the right, from afar and from near, each made by the
# program from the photograph with example:).
# Needs a build (scripts/build.sh) and the test packages (Xvfb, xdotool, ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/src/wangtiles
TILEGEN=build/tools/tilegen/tilegen
WORK=$(mktemp -d)
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset 2>/dev/null & echo "pid $!")
read -r _ XVFB <&3
read -r DISPLAY_NUMBER <&3
export DISPLAY=":$DISPLAY_NUMBER"
trap 'kill "$XVFB" 2>/dev/null; rm -rf "$WORK"' EXIT
EXAMPLES=(stone_wall bark cracks foliage)

# One row per example: near (a 384-texel square of a layout at one texel per pixel) for edge,
# corner and edge3, then afar (the whole 1536-texel layout shrunk to 384) for the same three.
rows=()
for example in "${EXAMPLES[@]}"; do
  near=() far=()
  for tiling in edge corner edge3; do
    "$TILEGEN" --tiling "$tiling" --example "tests/fixtures/textures/$example.png" -o "$WORK/$tiling.png" >/dev/null 2>&1
    tiles=$([ "$tiling" = edge3 ] && echo 9 || echo 4)
    tile=$(( $(identify -format %w "$WORK/$tiling.png") / tiles ))
    "$TILEGEN" --preview "$WORK/$tiling.png" $(( (1536 + tile - 1) / tile )) "$WORK/$tiling-laid.png"
    convert "$WORK/$tiling-laid.png" -crop 384x384+0+0 +repage "$WORK/$tiling-near.png"
    convert "$WORK/$tiling-laid.png" -crop 1536x1536+0+0 +repage -filter box -resize 384x384 "$WORK/$tiling-far.png"
    near+=("$WORK/$tiling-near.png")
    far+=("$WORK/$tiling-far.png")
  done
  convert "${near[@]}" "${far[@]}" -bordercolor white -border 3 +append "$WORK/row-$example.png"
  rows+=("$WORK/row-$example.png")
done
convert "${rows[@]}" -append -resize 75% -quality 88 docs/kinds_layouts.jpg

# compare OUT EXAMPLE KIND NOTCHES [SLIDER_X]: the split view of the edge set made from EXAMPLE
# against the set of KIND made from it, both filtered, zoomed in NOTCHES notches (and the slider
# dragged to SLIDER_X, 7 at 487), at 800 x 600; the frame is written when Esc ends it.
compare() {
  local out=$1 example=$2 kind=$3 notches=$4 slider=${5:-}
  "$BIN" noerrormsgboxes width:800 height:600 "screenshot:$out" "example:$example" mode:filtered "compare:$kind" &
  local app=$!
  sleep 6
  window() { xdotool search --sync --onlyvisible --name '^main$' | head -1; }
  if [ -n "$slider" ]; then
    xdotool mousemove --window "$(window)" 516 575 mousedown 1 mousemove --window "$(window)" 505 575 \
      mousemove --window "$(window)" "$slider" 575 mouseup 1
    sleep 0.5
  fi
  for _ in $(seq "$notches"); do
    xdotool mousemove --window "$(window)" 400 300 click 4
    sleep 0.05
  done
  sleep 1.5
  xdotool mousemove --window "$(window)" 320 240 key Escape
  wait "$app"
}
rows=()
for example in "${EXAMPLES[@]}"; do
  row=()
  for kind in corner edge3; do
    compare "$WORK/far-$kind.png" "tests/fixtures/textures/$example.png" "$kind" 9
    compare "$WORK/near-$kind.png" "tests/fixtures/textures/$example.png" "$kind" 9 487
    for distance in far near; do
      convert "$WORK/$distance-$kind.png" -crop 800x440+0+80 +repage -resize 50% "$WORK/$distance-$kind-small.png"
      row+=("$WORK/$distance-$kind-small.png")
    done
  done
  convert "${row[@]}" -bordercolor white -border 3 +append "$WORK/compare-$example.png"
  rows+=("$WORK/compare-$example.png")
done
convert "${rows[@]}" -append -quality 88 docs/compare_kinds.jpg
echo "wrote docs/kinds_layouts.jpg and docs/compare_kinds.jpg"
