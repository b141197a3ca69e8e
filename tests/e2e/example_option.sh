#!/usr/bin/env bash
# "example:FILE": the tile set made from a photograph at start-up is in the first frame, on both
# devices, pixel for pixel the set tilegen makes from it (which its check finds seamless), and
# wins over tileset:. A file that is missing, not an image or too small is named on stderr with
# the reason, the usual set is shown (tileset:'s when given) and the exit code stays 0.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
BUILD=$3
TILEGEN=$BUILD/tools/tilegen/tilegen

# The fixture photograph, a piece of it too small for tiles, and a file that is no image.
ROCK=$SRC/tests/fixtures/textures/rock.png
convert "$ROCK" -crop 64x64+0+0 +repage "$WORK/small.png"
echo "not an image" >"$WORK/text.png"
"$TILEGEN" --example "$ROCK" -o "$WORK/rock_set.png"
python3 - "$WORK/green.bmp" <<'PY'
import struct, sys
w = h = 64
row = bytes([0, 200, 0]) * w
with open(sys.argv[1], 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', 54 + len(row) * h, 0, 0, 54))
    f.write(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, 0, 2835, 2835, 0, 0))
    f.write(row * h)
PY

# Frames are compared whole but for the frame rate's figure, the one part that reads the clock:
# a frame that follows a slow one (a device made on a loaded machine) shows a rate above 0.
RATE_FIGURE="3,5 33,18"
same() {
  convert "$1" -fill black -draw "rectangle $RATE_FIGURE" "$WORK/_a.png"
  convert "$2" -fill black -draw "rectangle $RATE_FIGURE" "$WORK/_b.png"
  [ "$(compare -metric AE "$WORK/_a.png" "$WORK/_b.png" null: 2>&1)" = 0 ] || { echo "  $1 and $2 differ" >&2; return 1; }
}
differ() { ! same "$1" "$2" 2>/dev/null || { echo "  $1 and $2 are the same" >&2; return 1; }; }

shot() {  # shot NAME args... : one frame of the program into $WORK/NAME.png
  local name=$1
  shift
  run_app -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/$name.png" "$@"
}

check "tilegen finds its set seamless" "$TILEGEN" --check "$WORK/rock_set.png"
for device in forcehal forceref; do
  shot "default-$device" $device
  shot "made-$device" $device "example:$ROCK"
  check "$device: example: exits 0" eq "$rc" 0
  check "$device: example: prints nothing" eq "$(cat "$WORK/err")" ""
  shot "tilegen-$device" $device "tileset:$WORK/rock_set.png"
  check "$device: the first frame shows a set other than the default" differ "$WORK/made-$device.png" "$WORK/default-$device.png"
  check "$device: the set is tilegen's from the same photograph" same "$WORK/made-$device.png" "$WORK/tilegen-$device.png"
done
# The other texture modes read the made set too. A large set (a 512-pixel photograph of long
# layers gets tiles of 168 texels, a 1024 x 1024 set) has its mode textures made on a worker after
# it arrives: the frames a script counts start once they are up.
for mode in filtered stochastic; do
  shot "made-$mode" "mode:$mode" "example:$ROCK"
  shot "tilegen-$mode" "mode:$mode" "tileset:$WORK/rock_set.png"
  check "mode $mode shows the made set" same "$WORK/made-$mode.png" "$WORK/tilegen-$mode.png"
done
LAYERS=$SRC/tests/fixtures/textures/layered_rock.png
"$TILEGEN" --example "$LAYERS" -o "$WORK/layers_set.png" 2>/dev/null
check "the layers' set is large" eq "$(size_of "$WORK/layers_set.png")" "672 672"
shot made-large "mode:stochastic" "example:$LAYERS"
shot tilegen-large "mode:stochastic" "tileset:$WORK/layers_set.png"
shot tilegen-large-exact "tileset:$WORK/layers_set.png"
check "mode stochastic shows a large made set" same "$WORK/made-large.png" "$WORK/tilegen-large.png"
for shot in tilegen-large tilegen-large-exact; do convert "$WORK/$shot.png" -crop 220x180+210+165 +repage "$WORK/$shot-plane.png"; done
check "  (whose plane is drawn in that mode)" differ "$WORK/tilegen-large-plane.png" "$WORK/tilegen-large-exact-plane.png"
shot gnu "--example=$ROCK"
check "--example=FILE" same "$WORK/gnu.png" "$WORK/made-forcehal.png"
shot both "tileset:$WORK/green.bmp" "example:$ROCK"
check "example: wins over tileset:" same "$WORK/both.png" "$WORK/made-forcehal.png"

declare -A reasons=(
  [missing]="no such file"
  [text]="not a PNG, JPEG or BMP file"
  [small]="the example is 64 x 64 pixels; tiles of 64 texels need at least 96 x 96"
)
for kind in missing text small; do
  shot "bad-$kind" "example:$WORK/$kind.png"
  check "$kind example: exit 0" eq "$rc" 0
  check "$kind example: named with the reason" contains "$WORK/err" \
    "wangtiles: cannot make tiles from $WORK/$kind.png: ${reasons[$kind]}; the tile set stays"
  check "$kind example: the default set" same "$WORK/bad-$kind.png" "$WORK/default-forcehal.png"
done
shot fallback "example:$WORK/small.png" "tileset:$WORK/green.bmp"
check "a bad example: falls back to tileset:" eq "$(pixel "$WORK/fallback.png" 320 250)" "0,200,0"

set +e; "$BIN" --help >"$WORK/out" 2>&1; set -e
check "--help lists example:" contains "$WORK/out" "example:FILE"
check "--help tells of dropping a photograph" contains "$WORK/out" "Making tiles from NAME..."
finish
