#!/usr/bin/env bash
# A photograph dropped on the window through the X drag-and-drop protocol, as a file manager
# drops it: the overlay's fourth line says "Making tiles from ..." while the frame goes on, then
# the plane shows the set example: makes from the same picture and the line goes. A picture too
# small for tiles and a file that is no image are told on stderr and on the overlay (for 8 s), and
# the set stays.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
DROP="/usr/bin/python3 $(dirname "$0")/lib/xdnd_drop.py"

# The fixture photograph, a piece of it too small for tiles, and a file that is no image. (The
# dropped photograph's name has a space, which the drop carries as %20 and the command line cannot.)
GRASS=$SRC/tests/fixtures/textures/grass_blades.png
cp "$GRASS" "$WORK/grass blades.png"
convert "$GRASS" -crop 64x64+0+0 +repage -type TrueColor "$WORK/small.bmp"
echo "not an image" >"$WORK/text.jpg"

PLANE=220x180+210+165   # inside the plane at the start-up view
NOTE=300x28+5+52        # the overlay's fourth and fifth lines, empty by default
# near_in_colour A B : the plane's mean colour in grabs A and B within 4/255 on every channel.
mean_colour() { convert "$WORK/$1.png" -crop "$PLANE" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
near_in_colour() {
  local a b
  read -ra a <<<"$(mean_colour "$1")"
  read -ra b <<<"$(mean_colour "$2")"
  echo "  mean colour of $1: ${a[*]}, of $2: ${b[*]}" >&2
  for i in 0 1 2; do [ $((a[i] - b[i])) -le 4 ] && [ $((b[i] - a[i])) -le 4 ] || return 1; done
}
far_in_colour() { ! near_in_colour "$@" 2>/dev/null; }
start_display

# The plane as example: shows the set made from the photograph, once the line that says it is
# being made has gone.
start_app "example:$GRASS"
note_gone() { [ "$(not_background "$1" "$NOTE")" = 0 ]; }
wait_for made note_gone
settle made
press_key Escape
wait_app
check "example: ends normally" eq "$rc" 0

start_app
cp "$WORK/first.png" "$WORK/default.png"
check "the default set is another picture" ne "$(differing default made "$PLANE")" 0
check "nothing on the fourth line at first" eq "$(not_background default "$NOTE")" 0

# The drop: the line shows while the set is made, then the set arrives.
set +e
watched=$($DROP "$WID" "$WORK/grass blades.png" --watch 5 52 300 14 320 250)
drop_rc=$?
set -e
echo "drop of a photograph: $watched"
check "the drop is taken" eq "$drop_rc" 0
check "\"Making tiles from ...\" shows while the set is made" test "${watched%% *}" != "text_seen=0"
check "the set changes" contains <(echo "$watched") "changed=1"
settle dropped
# Another random edge map (every new device makes one), the same tiles: the plane's mean colour
# is that of the set example: makes, not the default set's.
check "the plane shows the set made from the photograph" near_in_colour dropped made
check "the plane no longer shows the default set" far_in_colour dropped default
check "the line goes once the set is shown" eq "$(not_background dropped "$NOTE")" 0

# Files that cannot be made into tiles: told on stderr and on the overlay; the set stays.
# The file is read on the worker: the note comes when it has been judged.
note_shown() { [ "$(not_background "$1" "$NOTE")" -gt 20 ]; }
for kind in small.bmp text.jpg; do
  $DROP "$WID" "$WORK/$kind"
  check "$kind: the overlay says so" wait_for "$kind" note_shown
  check "$kind: the set stays" eq "$(differing "$kind" dropped "$PLANE")" 0
done
check "small: told on stderr" contains "$WORK/err" "cannot make tiles from $WORK/small.bmp: the example is 64 x 64 pixels"
# The refusal's lines leave the overlay 8 s after they came (they stayed for good).
sleep 8.5
settle passed
check "the refusal's note is gone after 8 s" eq "$(not_background passed "$NOTE")" 0
check "text: told on stderr" contains "$WORK/err" "$WORK/text.jpg cannot be the tile set: not a PNG, JPEG or BMP file; the tile set stays"

press_key Escape
wait_app
check "the program ends normally" eq "$rc" 0
finish
