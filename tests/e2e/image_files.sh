#!/usr/bin/env bash
# Image files at the program's edges: a tile set given as PNG or JPEG is shown as a BMP is, and a
# screenshot that cannot be written (a device, a FIFO, a missing folder, a full disk) is told with
# its reason and exit 1, leaving what was there; links beside the screenshot are not followed.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"

# A tile set of flat green (0, 200, 0) in each format the loader takes.
convert -size 64x64 xc:'rgb(0,200,0)' BMP3:"$WORK/green.bmp"
convert "$WORK/green.bmp" "$WORK/green.png"
convert "$WORK/green.bmp" -quality 100 "$WORK/green.jpg"
for kind in png jpg; do
  run_app -- "tileset:$WORK/green.$kind" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/$kind.png"
  check "$kind tile set: exit 0" eq "$rc" 0
  check "$kind tile set: shown" eq "$(colour_count "$WORK/$kind.png" 40x40+300+230 'rgb(0,200,0)')" 1600
done

# Targets that cannot take the screenshot (earlier: /dev/full and a full disk exited 0 with a
# truncated file or none and no message, a FIFO hung the program at its end).
mkfifo "$WORK/fifo.png"
for target in /dev/full "$WORK/fifo.png" "$WORK/missing/shot.png"; do
  run_app -- quitafterframe:1 noerrormsgboxes "screenshot:$target"
  check "screenshot to $target: exit 1" eq "$rc" 1
  check "screenshot to $target: told" contains "$WORK/err" "wangtiles: could not write the screenshot to $target: "
done
check "the FIFO stays a FIFO" eq "$(stat -c %F "$WORK/fifo.png")" "fifo"
check "no folder made" eq "$(test -e "$WORK/missing" && echo made || echo none)" "none"

# A full disk, as a file size limit: the old screenshot stays whole. The driver's shader cache
# is off, so that only the screenshot meets the limit.
run_app -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/shot.png"
cp "$WORK/shot.png" "$WORK/before.png"
ln -s "$WORK/victim" "$WORK/shot.png.tilegen-part"
echo "keep me" >"$WORK/victim"
( ulimit -f 4; run_app MESA_SHADER_CACHE_DISABLE=true -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/shot.png"
  echo "$rc" >"$WORK/full_rc" )
check "full disk: exit 1" eq "$(cat "$WORK/full_rc")" 1
check "full disk: told" contains "$WORK/err" "could not write the screenshot to $WORK/shot.png: cannot write: File too large"
check "full disk: the old screenshot stays" eq "$(cmp -s "$WORK/shot.png" "$WORK/before.png" && echo same)" "same"
check "the planted link is not followed" eq "$(cat "$WORK/victim")" "keep me"
check "nothing left beside the screenshot" eq "$(cd "$WORK" && ls -A | grep -c '^\.shot\.png\.' || true)" 0
finish
