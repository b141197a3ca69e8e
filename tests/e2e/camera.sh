#!/usr/bin/env bash
# The view from the user's side, with real X input under Xvfb: left and right drags turn the
# plane and the camera (but not from a button), the wheel zooms, Home gives the edge-on view,
# and a resized window keeps its panels at the right and bottom edges and its plane in the middle.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

SCENE=490x340+0+55             # the plane's surroundings at 640 x 480, clear of text and controls
BUTTONS=135x80+500+5
SIZE_CONTROLS=330x52+305+418   # the label and the slider
HELP=300x55+0+400
AWAY="100 300"                 # a resting place for the pointer, over nothing
plane() { not_background "$1" $SCENE; }

# The wheel: a notch away from the user brings the camera 10 % closer, a notch towards moves it
# 10 % away; the plane's picture grows and shrinks with it.
start_app
point $AWAY
settle start
plane_start=$(plane start)
xdotool click 4
settle closer
xdotool click 5
settle back
xdotool click 5
settle farther
plane_closer=$(plane closer) plane_back=$(plane back) plane_farther=$(plane farther)
echo "plane pixels at the start, one notch closer, back, one notch farther: $plane_start $plane_closer $plane_back $plane_farther"
check "wheel away: the plane grows by at least 10 %" test $((plane_closer * 10)) -gt $((plane_start * 11))
# Pixel counts go with the square of the distance: 1 / 0.9^2 = 1.23, then 1 / 0.99^2 = 1.02
# (0.9 x 1.1 = 0.99: a hair closer than at the start), then 1 / 1.089^2 = 0.84.
ratio() { echo $(($1 * 1000 / plane_start)); }
check "wheel away: the plane grows (x 1.23)" test "$(ratio "$plane_closer")" -ge 1150 -a "$(ratio "$plane_closer")" -le 1320
check "wheel towards: a hair bigger than at the start (x 1.02)" test "$(ratio "$plane_back")" -gt 1000 -a "$(ratio "$plane_back")" -le 1050
check "wheel towards again: smaller than at the start (x 0.84)" test "$(ratio "$plane_farther")" -ge 780 -a "$(ratio "$plane_farther")" -le 900
check "the wheel leaves the controls alone" eq "$(differing start farther $SIZE_CONTROLS)" 0

# A left drag on the plane turns it; the buttons, the slider, the label and the help stay put.
press 320 250; drag_to 420 300; release; point $AWAY
settle turned
check "left drag on the plane: the plane turns" test "$(differing farther turned $SCENE)" -gt 10000
for region in $BUTTONS $SIZE_CONTROLS $HELP; do
  check "left drag on the plane: $region stays" eq "$(differing farther turned "$region")" 0
done

# A left drag that starts on a button turns nothing, even when it ends on the plane; and the
# button, released elsewhere, does nothing (no device settings appear).
press 568 69; drag_to 320 250; release; point $AWAY
settle from_button
check "left drag from a button: nothing turns, nothing opens" eq "$(differing turned from_button 640x430+0+50)" 0

# A left drag that starts on an empty part of the button panel, clear of the buttons, turns it.
press 480 120; drag_to 400 150; release; point $AWAY
settle from_panel
check "left drag from an empty part of a panel: the plane turns" test "$(differing from_button from_panel $SCENE)" -gt 10000

# A right drag turns the camera.
press 320 250 3; drag_to 320 150; release 3; point $AWAY
settle camera_turned
check "right drag: the view turns" test "$(differing from_panel camera_turned $SCENE)" -gt 10000

# Home, held: back to the reset view, edge-on, where the plane all but vanishes; the camera
# works again after its release.
xdotool keydown Home
settle home
xdotool keyup Home
settle home_released
check "Home held: the edge-on view shows (almost) no plane" test "$(plane home)" -lt 500
check "Home released: the view stays" eq "$(differing home home_released $SCENE)" 0
check "Home: the controls stay" eq "$(differing camera_turned home $SIZE_CONTROLS)" 0
press 320 200; drag_to 320 300; release; point $AWAY
settle after_home
check "after Home a left drag turns the plane into view" test "$(plane after_home)" -gt 10000
press_key Escape
wait_app
check "Esc after all this exits 0" eq "$rc" 0

# Resizing: the panels keep their distances from the right and bottom edges, the help follows the
# bottom edge, and the plane stays in the middle, drawn at the new size. 480 x 320 is lower than
# the size panel (its origin lies above the window's top) but wide enough that the buttons and the
# slider stay clear of the text.
start_app
point $AWAY
settle small
# corners NAME W H: the corner regions of a W x H grab, cut out by their distance from the edges.
corners() {
  local w=$2 h=$3
  convert "$WORK/$1.png" -crop "130x74+$((w - 135))+8" +repage "$WORK/$1_buttons.png"
  convert "$WORK/$1.png" -crop "330x52+$((w - 335))+$((h - 62))" +repage "$WORK/$1_size.png"
  convert "$WORK/$1.png" -crop "150x52+0+$((h - 76))" +repage "$WORK/$1_help.png"
}
corners small 640 480
for size in "800 600" "480 320"; do
  set -- $size
  xdotool windowsize "$WID" "$1" "$2"
  read_geometry
  check "window is $1 x $2" eq "$WW $WH" "$1 $2"
  point $AWAY
  settle "resized_$1"
  corners "resized_$1" "$1" "$2"
  for part in buttons size help; do
    check "at $1 x $2 the ${part} keep their place" eq "$(differing "small_$part" "resized_$1_$part")" 0
  done
done
# The start view at 800 x 600 is the one at 640 x 480 scaled by 1.25: 1.5625 times the pixels,
# as many left of the middle as right of it.
left=$(not_background resized_800 400x400+0+100) right=$(not_background resized_800 400x400+400+100)
small_plane=$(plane small)
echo "plane pixels at 640 x 480: $small_plane; at 800 x 600 left and right of the middle: $left $right"
check "at 800 x 600 the plane is 1.25 times as wide and high" \
  test $(((left + right) * 1000 / small_plane)) -ge 1500 -a $(((left + right) * 1000 / small_plane)) -le 1625
check "at 800 x 600 the plane is in the middle" test $((left - right)) -le $((left / 50)) -a $((right - left)) -le $((left / 50))
press_key Escape
wait_app
check "Esc after resizing exits 0" eq "$rc" 0

finish
