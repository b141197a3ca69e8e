#!/usr/bin/env bash
# The tile set chosen on the command line: "tileset:FILE" is shown instead of the wang.bmp the
# search finds (on both devices); a missing file ends with exit 4 and an unreadable one with 8,
# each naming the file and the reason on stderr.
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
finish
