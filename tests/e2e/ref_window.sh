#!/usr/bin/env bash
# The reference device's frames as the window shows them: what the X server has in the window is
# the frame the program presented, pixel for pixel, at the starting size and after the window is
# made smaller (a new back buffer, and with it new memory for the window's pixels).
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

# shown_is_presented NAME : the window's grab and the program's last presented frame (its
# screenshot, written at the end) agree below the frame-rate line, which changes by itself.
shown_is_presented() {
  local name=$1
  press_key Escape
  wait_app
  check "$name: exit 0" eq "$rc" 0
  check "$name: the frame's size" eq "$(size_of "$WORK/$name.png")" "$WW $WH"
  convert "$WORK/$name.png" -crop "${WW}x$((WH - 20))+0+20" +repage "$WORK/_presented.png"
  convert "$WORK/${name}_shown.png" -crop "${WW}x$((WH - 20))+0+20" +repage "$WORK/_shown.png"
  check "$name: the window shows the presented frame" eq "$(compare -metric AE "$WORK/_shown.png" "$WORK/_presented.png" null: 2>&1 || true)" 0
  check "$name: the frame is not empty" test "$(not_background "${name}_shown")" -gt 1000
}

start_app forceref "screenshot:$WORK/start.png"
settle start_shown
shown_is_presented start

start_app forceref "screenshot:$WORK/smaller.png"
xdotool windowsize "$WID" 500 400
resized() { xdotool getwindowgeometry "$WID" | grep -q 'Geometry: 500x400'; }
wait_until resized
read_geometry
settle smaller_shown
shown_is_presented smaller

finish
