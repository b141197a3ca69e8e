#!/usr/bin/env bash
# Full screen at a size the display has no mode for: Xvfb offers one mode (1280 x 1024), the
# program asks for 640 x 480 (the option, or the dialog's resolution). The back buffer takes the
# mode the display gave, so a click on a drawn button, on the dialog's "<" ">" and OK and on the
# slider lands on what it points at. (The picture was a 640 x 480 frame stretched over the
# screen, and the mouse read in the screen's pixels missed every control.)
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display
check "the display has one mode" eq "$(xrandr 2>/dev/null | grep -cE '^ +[0-9]+x[0-9]+')" 1

# Where the controls are drawn on a 1280 x 1024 back buffer: the button panel at (1110, 0), the
# size panel at (1110, 674), the dialog's panel (366 x 230) centred at (457, 397).
SIZE_LABEL=125x22+1145+964
STATS=600x40+0+0
click_at() { point "$1" "$2"; sleep 0.1; xdotool click 1; }

start_app fullscreen width:640 height:480 "screenshot:$WORK/last.png"
check "the window covers the screen" window_at "0,0 1280x1024"
settle start

# The drawn "Change device (F2)" button opens the dialog.
click_at 1205 69
check "a click on the drawn button opens the dialog" wait_for dialog dialog_shown
settle dialog
# The device type row (the third): ">" at (783, 495), 24 x 22; the value beside it.
click_at 795 506
settle chosen
check "a click on the dialog's \">\" changes the device type" test "$(differing dialog chosen 146x22+635+495)" -gt 50
click_at 596 603   # OK
check "a click on OK closes the dialog" wait_for applied dialog_hidden
for _ in $(seq 100); do
  grab applied
  [ "$(differing start applied "$STATS")" -gt 200 ] && break
  sleep 0.05
done
settle applied
check "the reference device took over: the statistics lines changed" test "$(differing start applied "$STATS")" -gt 200

# The slider (from x 960 to 1260 at y 988): a click near its left end moves it down from 32.
click_at 965 999
settle slid
check "a click on the slider changes the SIZE label" test "$(differing applied slid "$SIZE_LABEL")" -gt 20
check "... and the plane" test "$(differing applied slid 600x500+200+300)" -gt 1000

# The drawn "Toggle REF (F3)" button, back to the OpenGL device.
click_at 1205 45
for _ in $(seq 100); do
  grab back
  [ "$(differing slid back "$STATS")" -gt 200 ] && break
  sleep 0.05
done
check "a click on the drawn REF button changes the device again" test "$(differing slid back "$STATS")" -gt 200

press_key Escape
wait_app
check "exit 0" eq "$rc" 0
check "the last frame is the display's size" eq "$(size_of "$WORK/last.png")" "1280 1024"
finish
