#!/usr/bin/env bash
# The user's hand on the running program, with real X input under Xvfb: the SIZE slider (drags,
# a press without a move, track clicks, keys during a drag), F1's help and hint, F8's wireframe,
# and the two ways out (Esc and closing the window). Turning, zooming and resizing: camera.sh.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

# At 640 x 480: the label at (505, 420), the slider's track x 320..620, y 444..466.
LABEL=125x22+505+420
PLANE=300x200+170+150       # the plane's picture at the starting view
MIDDLE=200x100+220+200      # well inside the plane
BUTTONS=135x80+500+5
SCENE=490x340+0+55          # the plane's surroundings, clear of text and controls
SLIDER_Y=455
# slide FROM TO: drags the thumb from its place at value FROM to where it shows value TO. The
# thumb's centre for value v is 320 + trunc((v - 1) * 300 / 255); a centre at x gives
# trunc(1 + 255 * (x - 320) / 300 + 0.5), so value v needs x = 320 + ceil((v - 1.5) * 300 / 255).
slide() {
  local to_x=$((320 + ((($2 * 2 - 3) * 300 + 509) / 510)))
  [ "$2" -le 1 ] && to_x=250    # past the left end
  [ "$2" -ge 256 ] && to_x=700  # past the right end
  press $((320 + ($1 - 1) * 300 / 255)) $SLIDER_Y
  drag_to $to_x $SLIDER_Y
  release
}

start_app "screenshot:$WORK/last.png"
settle n32
check "the plane is there at start" test "$(not_background n32 "$MIDDLE")" -gt 19000
outline_n32=$(not_background n32 $SCENE)

# Dragging the thumb to the right: a new label, a new plane at a finer grid; nothing turned.
slide 32 83
settle n83
check "drag right: the label changes" test "$(differing n32 n83 $LABEL)" -gt 50
check "drag right: the plane changes" test "$(differing n32 n83 "$PLANE")" -gt 20000
check "drag right: the plane does not turn" eq "$(not_background n83 $SCENE)" "$outline_n32"
check "drag right: the buttons stay" eq "$(differing n32 n83 $BUTTONS)" 0

# Past the left end: N = 1, one tile stretched over the plane; then 4 and 12 tiles a side:
# the finer the grid, the finer the picture.
slide 83 1
settle n1
slide 1 4
settle n4
slide 4 12
settle n12
d1=$(detail n1 $MIDDLE) d4=$(detail n4 $MIDDLE) d12=$(detail n12 $MIDDLE) d32=$(detail n32 $MIDDLE)
echo "brightness steps between neighbours at N = 1, 4, 12, 32: $d1 $d4 $d12 $d32"
check "one tile is coarser than 4 a side" test "$d1" -lt "$d4"
check "4 tiles a side are coarser than 12" test "$d4" -lt "$d12"
check "12 tiles a side are coarser than 32" test "$d12" -lt "$d32"
for pair in "n1 n4" "n4 n12" "n1 n83"; do
  set -- $pair
  check "labels of $1 and $2 differ" test "$(differing $1 $2 $LABEL)" -gt 50
done

# Back at 32: the very label of the start, over a new arrangement.
slide 12 32
settle back32
check "back at 32: the start's label" eq "$(differing n32 back32 $LABEL)" 0
check "back at 32: a new arrangement" test "$(differing n32 back32 "$PLANE")" -gt 5000

# Pressing and releasing the thumb without a move: same label, new arrangement, nothing turned.
press 356 $SLIDER_Y; release
settle same32
check "press without a move: the label stays" eq "$(differing back32 same32 $LABEL)" 0
check "press without a move: a new arrangement" test "$(differing back32 same32 "$PLANE")" -gt 5000
check "press without a move: the plane does not turn" eq "$(not_background same32 $SCENE)" "$outline_n32"

# Clicks on the track step by one: a double click right of the thumb goes 32 -> 34, as two single
# clicks do; two clicks left of it go back to 32.
xdotool mousemove $((WX + 450)) $((WY + SLIDER_Y)) click --repeat 2 --delay 80 1
settle double_right
point 330 $SLIDER_Y; xdotool click 1; sleep 0.05; xdotool click 1
settle two_left
point 450 $SLIDER_Y; xdotool click 1; sleep 0.05; xdotool click 1
settle two_right
check "double click on the track: the label changes" test "$(differing same32 double_right $LABEL)" -gt 50
check "double click on the track: two steps, as two clicks" eq "$(differing double_right two_right $LABEL)" 0
check "two clicks left of the thumb: back to 32" eq "$(differing same32 two_left $LABEL)" 0
check "track clicks move the thumb" test "$(differing two_left two_right 330x24+310+443)" -gt 20
point 330 $SLIDER_Y; xdotool click 1; sleep 0.05; xdotool click 1

# Keys during a drag go to the slider and no further: End gives 256, Home gives 1 (the label of
# N = 1 from above) and does not reset the camera, which would show the plane edge-on.
press 356 $SLIDER_Y
press_key End
settle key_end
press_key Home
settle key_home
release
settle key_released
check "End during a drag: the label changes" test "$(differing two_left key_end $LABEL)" -gt 50
check "Home during a drag: N = 1" eq "$(differing n1 key_home $LABEL)" 0
check "Home during a drag: the camera stays" eq "$(not_background key_released $SCENE)" "$outline_n32"
slide 1 256
settle n256
check "End during a drag gave the label of 256" eq "$(differing key_end n256 $LABEL)" 0
slide 256 32

# F1: the two help lines give way to the hint, and back. Rows from the bottom: "Quit: ESC" at
# H - 75, "Controls (F1 to hide):" at H - 45, the hint at H - 30 (15-pixel lines).
QUIT_ROW=300x15+0+405
CONTROLS_ROW=300x15+0+435
HINT_ROW=300x15+0+450
ORANGE="rgb(255,191,0)"
point 100 300  # off the thumb, which is lit while the pointer is over it
settle f1_before
for row in $QUIT_ROW $CONTROLS_ROW; do
  check "help shown at start: orange text in $row" test "$(count_near f1_before "$row" "$ORANGE")" -gt 40
done
check "help shown at start: no hint" eq "$(count_near f1_before $HINT_ROW white)" 0
press_key F1
settle hint
for row in $QUIT_ROW $CONTROLS_ROW; do
  check "after F1: no orange text in $row" eq "$(count_near hint "$row" "$ORANGE")" 0
done
check "after F1: white hint" test "$(count_near hint $HINT_ROW white)" -gt 40
check "after F1: the rest stays" eq "$(differing f1_before hint 640x350+0+50)" 0
press_key F1
settle help
check "F1 again: the help as at start" eq "$(differing f1_before help 640x430+0+50)" 0

# F8: the plane in wireframe, its outline and diagonal only; F8 again: solid as before.
press_key F8
settle wireframe
wire=$(not_background wireframe $SCENE) solid=$(not_background help $SCENE)
echo "plane pixels solid and in wireframe: $solid $wire"
check "F8: wireframe leaves little of the plane" test $((wire * 10)) -lt "$solid"
check "F8: but the edges are there" test "$wire" -gt 500
check "F8: the overlay and controls are drawn solid" eq "$(differing help wireframe 640x100+0+380)" 0
press_key F8
settle solid
check "F8 again: solid as before" eq "$(differing help solid 640x430+0+50)" 0

# Esc: exit 0, and the last frame written on the way out is what the screen showed.
press_key Escape
wait_app
check "Esc exits 0" eq "$rc" 0
check "Esc: nothing reported" eq "$(cat "$WORK/err")" ""
check "the last frame is the one on the screen" eq "$(differing solid last 640x430+0+50)" 0

# Closing the window as a window manager does (WM_DELETE_WINDOW): exit 0.
start_app
close_window
wait_app
check "closing the window exits 0" eq "$rc" 0
check "closing the window: nothing reported" eq "$(cat "$WORK/err")" ""

finish
