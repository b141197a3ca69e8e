#!/usr/bin/env bash
# Remakes the README's pictures with the program and tilegen themselves, on a private Xvfb server:
# docs/screenshot.png (the default tile set at N = 4, the plane turned and zoomed in with xdotool,
# written by the program's screenshot option) and docs/own_tile_set.png (a test photograph, the
# tile set tilegen makes from it, and the program showing that set, side by side with ImageMagick)
# and docs/tile_kinds.png (for a texture of each kind: the example, its tile set, and a random
# arrangement of the set at one texel per pixel), and docs/compare_hex.jpg and
# docs/compare_stochastic.jpg (the split view, the filtered Wang lookup on the left against hex or
# stochastic on the right, from afar and from near, for a stone wall, bark, cracks and foliage,
# each set made by the program from the photograph with example:), and docs/kinds_layouts.jpg and
# docs/compare_kinds.jpg (the same four photographs' edge, corner and three-colour sets).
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

# shot OUT [options...]: the program with the slider at 4, the plane tilted towards the viewer
# and three notches of zoom; the frame is written when Esc ends it.
shot() {
  local out=$1
  shift
  "$BIN" noerrormsgboxes "screenshot:$out" "$@" &
  local app=$!
  sleep 2
  # The window is looked for again before each step: it is made again when a set is loaded.
  window() { xdotool search --sync --onlyvisible --name '^main$' | head -1; }
  xdotool mousemove --window "$(window)" 356 455 mousedown 1 mousemove --window "$(window)" 340 455 \
    mousemove --window "$(window)" 324 455 mouseup 1
  sleep 0.5
  xdotool mousemove --window "$(window)" 300 300 mousedown 1 mousemove --window "$(window)" 300 280 \
    mousemove --window "$(window)" 300 250 mouseup 1
  sleep 0.3
  for _ in 1 2 3; do
    xdotool mousemove --window "$(window)" 320 240 click 4
    sleep 0.1
  done
  sleep 1
  xdotool mousemove --window "$(window)" 320 240 key Escape
  wait "$app"
}

WANGTILES_DATA_DIR="$PWD/media" shot docs/screenshot.png
EXAMPLE=tests/fixtures/textures/stone_pebbles.png
"$TILEGEN" --example "$EXAMPLE" -o "$WORK/tiles.bmp"
shot "$WORK/shown.png" "tileset:$WORK/tiles.bmp"
convert "$EXAMPLE" "$WORK/tiles.bmp" \( "$WORK/shown.png" -crop 500x240+70+150 +repage -resize x256 \) \
  -bordercolor white -border 4 +append docs/own_tile_set.png

# One row per kind: grainy, large objects, structured, photograph; each picture 256 pixels high.
rows=()
for kind in granite stone_wall bark foliage; do
  "$TILEGEN" --example "tests/fixtures/textures/$kind.png" -o "$WORK/$kind.png" >/dev/null
  side=$(identify -format %w "$WORK/$kind.png")
  "$TILEGEN" --preview "$WORK/$kind.png" $(( 1536 / side )) "$WORK/$kind-laid.png"
  convert \( "tests/fixtures/textures/$kind.png" -resize x256 \) \( "$WORK/$kind.png" -resize x256 \) \
    \( "$WORK/$kind-laid.png" -resize x256 \) -bordercolor white -border 4 +append "$WORK/row-$kind.png"
  rows+=("$WORK/row-$kind.png")
done
convert "${rows[@]}" -append docs/tile_kinds.png

# compare OUT EXAMPLE MODE NOTCHES [SLIDER_X]: the split view of the set made from EXAMPLE, the
# filtered lookup against MODE (a mode, or a kind of set made from the same example), zoomed in
# NOTCHES notches (and the slider dragged to SLIDER_X, 7 at 487), at 800 x 600; the frame is
# written when Esc ends it, once the set is made.
compare() {
  local out=$1 example=$2 mode=$3 notches=$4 slider=${5:-}
  "$BIN" noerrormsgboxes width:800 height:600 "screenshot:$out" "example:$example" mode:filtered "compare:$mode" &
  local app=$!
  sleep 5
  # At most 30 s: a program that ended early leaves no window to wait for.
  window() { timeout 30 xdotool search --sync --onlyvisible --name '^main$' | head -1; }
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
for mode in hex stochastic; do
  rows=()
  for kind in stone_wall bark cracks foliage; do
    compare "$WORK/far.png" "tests/fixtures/textures/$kind.png" "$mode" 9
    compare "$WORK/near.png" "tests/fixtures/textures/$kind.png" "$mode" 9 487
    convert \( "$WORK/far.png" -crop 800x440+0+80 +repage -resize 50% \) \
      \( "$WORK/near.png" -crop 800x440+0+80 +repage -resize 50% \) -bordercolor white -border 3 +append \
      "$WORK/compare-$kind.png"
    rows+=("$WORK/compare-$kind.png")
  done
  convert "${rows[@]}" -append -quality 88 "docs/compare_$mode.jpg"
done

# The kinds of set, for a stone wall, bark, cracks and foliage (rows). docs/kinds_layouts.jpg: the
# edge, corner and three-colour sets tilegen makes from each, laid out by tilegen --preview at one
# texel per pixel, near (a 384-texel square) and afar (a 1536-texel layout shrunk to 384).
# docs/compare_kinds.jpg: the split view, the filtered edge set against the corner set and then
# the three-colour set, each made by the program from the photograph, from afar and from near.
rows=()
for example in stone_wall bark cracks foliage; do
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
rows=()
for example in stone_wall bark cracks foliage; do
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
echo "wrote docs/screenshot.png, docs/own_tile_set.png, docs/tile_kinds.png, docs/compare_hex.jpg," \
  "docs/compare_stochastic.jpg, docs/kinds_layouts.jpg and docs/compare_kinds.jpg"
