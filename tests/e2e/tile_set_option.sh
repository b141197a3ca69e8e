#!/usr/bin/env bash
# The tile set chosen on the command line: "tileset:FILE" is shown instead of the wang.bmp the
# search finds (on both devices); a missing file ends with exit 4 and an unreadable one with 8,
# each naming the file and the reason on stderr; so does a PNG whose kind entry names an unknown
# kind or whose sides do not fit its kind's grid, and the second set of compare:KIND.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"

# A tile set of flat colours: every tile pure green (0, 200, 0), which wang.bmp never shows.
python3 - "$WORK/green.bmp" <<'PY'
import struct, sys
w = h = 64
row = bytes([0, 200, 0]) * w
with open(sys.argv[1], 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', 54 + len(row) * h, 0, 0, 54))
    f.write(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, 0, 2835, 2835, 0, 0))
    f.write(row * h)
PY
for device in forcehal forceref; do
  run_app -- $device "tileset:$WORK/green.bmp" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/$device.png"
  check "$device: tileset: exits 0" eq "$rc" 0
  check "$device: the plane shows the given tile set" eq "$(pixel "$WORK/$device.png" 320 250)" "0,200,0"
done
run_app -- "--tileset=$WORK/green.bmp" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/gnu.png"
check "--tileset=FILE" eq "$(pixel "$WORK/gnu.png" 320 250)" "0,200,0"

run_app -- "tileset:$WORK/missing.bmp" quitafterframe:1 noerrormsgboxes
check "missing tile set: exit 4" eq "$rc" 4
check "missing tile set: named with the reason" contains "$WORK/err" "Could not find the tile set $WORK/missing.bmp: No such file or directory"
check "missing tile set: not told as missing media" eq "$(grep -c 'required media' "$WORK/err")" 0

# Paths with spaces, quoted as the shell has it, for the tile set and the screenshot.
mkdir -p "$WORK/my tiles"
cp "$WORK/green.bmp" "$WORK/my tiles/green set.bmp"
run_app -- "tileset:$WORK/my tiles/green set.bmp" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/my tiles/a shot.png"
check "paths with spaces: exit 0" eq "$rc" 0
check "paths with spaces: nothing ignored" eq "$(wc -c <"$WORK/err")" 0
check "paths with spaces: the set shown, the frame written there" eq "$(pixel "$WORK/my tiles/a shot.png" 320 250)" "0,200,0"

# Paths of about 4,000 characters are taken whole (a value over 255 characters was dropped with
# a warning, and the run went on with the default set).
deep=$WORK/$(printf "%0200d/" $(seq 20) | tr 0 d)
mkdir -p "$deep"
cp "$WORK/green.bmp" "$deep/green.bmp"
run_app -- "tileset:$deep/green.bmp" quitafterframe:1 noerrormsgboxes "screenshot:$deep/shot.png"
check "a ${#deep}-character folder: exit 0" eq "$rc" 0
check "a ${#deep}-character folder: its tile set shown, the frame written there" eq "$(pixel "$deep/shot.png" 320 250)" "0,200,0"
run_app -- "tileset:$deep/missing.bmp" quitafterframe:1 noerrormsgboxes
check "a missing tile set of ${#deep} characters: exit 4" eq "$rc" 4
check "a missing tile set of ${#deep} characters: named whole" contains "$WORK/err" "$deep/missing.bmp: No such file or directory"
long=$WORK/$(printf "%05000d" 0)
run_app -- "tileset:$long" quitafterframe:1 noerrormsgboxes
check "a tile set name longer than the system takes: exit 4" eq "$rc" 4
check "a tile set name longer than the system takes: named whole" contains "$WORK/err" "$long: File name too long"

echo "not an image" >"$WORK/text.bmp"
run_app -- "tileset:$WORK/text.bmp" quitafterframe:1 noerrormsgboxes
check "unreadable tile set: exit 8" eq "$rc" 8
check "unreadable tile set: named" contains "$WORK/err" "$WORK/text.bmp"
check "unreadable tile set: the report" contains "$WORK/err" "Failed creating graphics device objects."

set +e; "$BIN" --help >"$WORK/out" 2>&1; set -e
check "--help lists tileset:" contains "$WORK/out" "tileset:FILE"
check "--help tells of dropping a file" contains "$WORK/out" "drop a file"

# PNG files that name their kind (a text entry wangtiles:tiling): flat red, so that any kind's
# rules hold.
make_png() {  # make_png FILE WIDTH HEIGHT KIND
  python3 - "$@" <<'PY'
import struct, sys, zlib
path, w, h, kind = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
rows = b''.join(b'\0' + bytes([200, 0, 0]) * w for _ in range(h))
with open(path, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'tEXt', b'wangtiles:tiling\0' + kind.encode()) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PY
}
make_png "$WORK/corner.png" 64 64 corner
make_png "$WORK/hexagon.png" 64 64 hexagon
make_png "$WORK/edge3_64.png" 64 64 edge3
run_app -- "tileset:$WORK/corner.png" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/corner_shot.png"
check "a corner set: exit 0" eq "$rc" 0
check "a corner set: shown" eq "$(pixel "$WORK/corner_shot.png" 320 250)" "200,0,0"
run_app -- "tileset:$WORK/hexagon.png" quitafterframe:1 noerrormsgboxes
check "an unknown kind: exit 8" eq "$rc" 8
check "an unknown kind: the file and the reason" contains "$WORK/err" \
  "$WORK/hexagon.png: its wangtiles:tiling entry names an unknown kind of tile set \"hexagon\" (edge, corner or edge3)"
run_app -- "tileset:$WORK/edge3_64.png" quitafterframe:1 noerrormsgboxes
check "sides off the kind's grid: exit 8" eq "$rc" 8
check "sides off the kind's grid: the file and the reason" contains "$WORK/err" \
  "$WORK/edge3_64.png: its 64 x 64 texels do not divide into the 9 x 9 tiles of its kind (edge3)"
run_app -- "tileset:$WORK/green.bmp" "tileset2:$WORK/hexagon.png" compare:corner quitafterframe:1 noerrormsgboxes
check "a second set of an unknown kind: exit 8" eq "$rc" 8
check "a second set of an unknown kind: the file named" contains "$WORK/err" "$WORK/hexagon.png: its wangtiles:tiling entry"
run_app -- "tileset:$WORK/green.bmp" "tileset2:$WORK/corner.png" compare:corner quitafterframe:1 noerrormsgboxes \
  "screenshot:$WORK/kinds.png"
check "edge | corner: exit 0" eq "$rc" 0
check "edge | corner: each part shows its set" eq "$(pixel "$WORK/kinds.png" 200 250),$(pixel "$WORK/kinds.png" 440 250)" "0,200,0,200,0,0"
finish
