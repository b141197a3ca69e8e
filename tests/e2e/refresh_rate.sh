#!/usr/bin/env bash
# The refresh rate chosen in the settings dialog, on a display that offers two rates for one size
# (modes added to our own Xvfb with xrandr): full screen takes the chosen mode, rate included, and
# a second choice switches to the other rate; at the end the display has its own mode again.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display
xrandr --newmode 640x480_60 23.75 640 664 720 800 480 483 487 500 -hsync +vsync
xrandr --newmode 640x480_75 30.75 640 664 728 816 480 483 487 504 -hsync +vsync
xrandr --addmode screen 640x480_60
xrandr --addmode screen 640x480_75
current_mode() { xrandr | awk '/\*/ { print $1; exit }'; }
# wait_for_mode NAME: waits (at most 10 s) until the display runs in that mode.
wait_for_mode() {
  local i
  for i in $(seq 200); do [ "$(current_mode)" = "$1" ] && return 0; sleep 0.05; done
  echo "  the display runs in $(current_mode), not $1" >&2
  return 1
}
check "the display starts in its own mode" eq "$(current_mode)" 1280x1024

start_app "screenshot:$WORK/last.png"
# Windowed the resolution row offers sizes alone; Right on the first row: full screen, where the
# row offers the modes of the window's size with their rates, the fastest first chosen.
point 320 240
press_key F2
check "F2 opens the dialog" wait_for dialog dialog_shown
press_key Right Return
check "full screen at the fastest rate of 640 x 480" wait_for_mode 640x480_75
# The dialog again: the second row holds the rate the display took; Left picks the slower one.
WX=0 WY=0 WW=640 WH=480  # full screen: the client area is the display
point 320 240
press_key F2
check "F2 opens the dialog in full screen" wait_for dialog2 dialog_shown
press_key Tab Left Return
check "the slower rate chosen in the dialog is applied" wait_for_mode 640x480_60
point 320 240
press_key Escape
wait_app
check "Esc: exit 0" eq "$rc" 0
check "the display has its own mode again" wait_for_mode 1280x1024

finish
