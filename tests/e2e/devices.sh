#!/usr/bin/env bash
# Both devices from the user's side: the reference rasterizer draws what the OpenGL device draws,
# starts when asked or when it is the only choice, and F3 switches back and forth cleanly.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"

run_app -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/hal.png"
check "hardware run" eq "$rc" 0
run_app -- forceref quitafterframe:1 noerrormsgboxes "screenshot:$WORK/ref.png"
check "forceref run" eq "$rc" 0
check "forceref gives no warning" eq "$(grep -c 'reference rasterizer' "$WORK/err" || true)" 0
# The statistics lines differ (device name, frame rate); the scene below them must agree.
convert "$WORK/hal.png" -crop 640x420+0+60 "$WORK/hal_scene.png"
convert "$WORK/ref.png" -crop 640x420+0+60 "$WORK/ref_scene.png"
differing=$(compare -metric AE -fuzz 1% "$WORK/hal_scene.png" "$WORK/ref_scene.png" null: 2>&1 || true)
echo "pixels differing beyond 1% between the devices: $differing of 268800"
check "reference matches hardware (>= 99.9 % of pixels)" test "${differing%%.*}" -le 268

# When the OpenGL device cannot be made, the reference device is used after a warning; exit 0.
run_app MESA_GL_VERSION_OVERRIDE=3.0 -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/only.png"
check "only the reference device: exit 0" eq "$rc" 0
check "only the reference device: warning" contains "$WORK/err" "Switching to the reference rasterizer"
check "only the reference device: a frame" eq "$(size_of "$WORK/only.png")" "640 480"

# Asked for the OpenGL device where there is none: no compatible device, exit 3, no box.
run_app MESA_GL_VERSION_OVERRIDE=3.0 -- forcehal noerrormsgboxes
check "forcehal without OpenGL 3.3: exit 3" eq "$rc" 3
check "forcehal without OpenGL 3.3: message" contains "$WORK/err" "Could not find any compatible graphics devices."

# F3 three times: hardware, reference, hardware, reference; each switch builds a new map, which
# shows as a new arrangement (waited for, since a switch takes a moment).
source "$(dirname "$0")/lib/interaction.bash"
start_display
start_app "screenshot:$WORK/f3.png"
cp "$WORK/first.png" "$WORK/f3_0.png"
for i in 1 2 3; do
  press_key F3
  for _ in $(seq 200); do
    grab "f3_$i"
    [ "$(differing "f3_$((i - 1))" "f3_$i")" -gt 1000 ] && break
    sleep 0.05
  done
  settle "f3_$i"
  # Below the statistics lines (which name the device), the plane alone must have changed.
  check "F3 number $i shows a new arrangement" test "$(differing "f3_$((i - 1))" "f3_$i" 640x380+0+60)" -gt 5000
done
press_key Escape
wait_app
check "F3 three times then Esc: exit 0 (no leaked device object)" eq "$rc" 0
check "the last frame was written" test -s "$WORK/f3.png"

finish
