#!/usr/bin/env bash
# F4 through every texture mode and back with the largest tile set (4096 x 4096 at 32 bits) on
# the OpenGL device: each mode's textures are made from the file when the mode is first drawn,
# and the peak resident memory stays under 512 MiB (589 MiB when every mode's textures of the
# set were kept at once). Not measured in the sanitizer build, whose shadow memory counts.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
if [ -n "${WANGTILES_SANITIZED:-}" ]; then
  echo "memory is not measured in the sanitizer build"
  finish
  exit
fi
LABEL=330x14+0+51  # the overlay line that names the mode

python3 - "$WORK/largest.bmp" <<'PY'
import struct, sys
w = h = 4096
with open(sys.argv[1], 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', 54 + w * h * 4, 0, 0, 54))
    f.write(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 32, 0, 0, 2835, 2835, 0, 0))
    row = bytes((x * 37 + 11) & 0xFF for x in range(w * 4))
    for _ in range(h):
        f.write(row)
PY

start_display
start_app forcehal "tileset:$WORK/largest.bmp"
label() { convert "$WORK/$1.png" -crop "$LABEL" +repage "$WORK/$1-label.png"; }
label first
previous=first
for step in filtered repeat hex stochastic exact; do
  xdotool key --window "$WID" F4
  # The frame that makes the mode's textures may take seconds: wait until it names the new mode.
  for _ in $(seq 1200); do
    grab now
    label now
    [ "$(compare -metric AE "$WORK/now-label.png" "$WORK/$previous-label.png" null: 2>&1 || true)" != 0 ] && break
    sleep 0.1
  done
  settle "$step"
  label "$step"
  previous=$step
  echo "$step: peak resident $(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$IA_APP_PID/status") MiB"
done
peak=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$IA_APP_PID/status")
check "every mode drawn, then exact again: no mode line" eq "$(colour_count "$WORK/exact.png" "$LABEL" 'rgb(255,255,255)')" 0
check "F4 through every mode: peak resident $peak MiB, under 512 MiB" test "$peak" -lt 512
kill -TERM "$IA_APP_PID"
wait_app
check "the program ends normally" eq "$rc" 0
finish
