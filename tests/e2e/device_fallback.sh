#!/usr/bin/env bash
# A device change that cannot be made, from the user's side: with OpenGL held below 3.3 only the
# reference rasterizer works, so F3, the "Toggle REF (F3)" button and the settings dialog's OK
# each fail to make the OpenGL device, say so (stderr, and a message box unless noerrormsgboxes)
# and go back to the reference device with its objects made anew; the program goes on and ends
# normally.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display
export MESA_GL_VERSION_OVERRIDE=2.1
REPORT="Failed creating the graphics device. Going back to the reference rasterizer. (status 0x80040905)"
SCENE=640x380+0+60  # below the statistics lines

reports() { grep -cF "$REPORT" "$WORK/err" || true; }
# wait_for_report N: waits (at most 20 s) until the report was written N times.
wait_for_report() {
  local i
  for i in $(seq 400); do [ "$(reports)" -ge "$1" ] && return 0; sleep 0.05; done
  return 1
}
# new_arrangement NAME: waits until the plane differs from the last picture, keeps it as NAME.
LAST=first
new_arrangement() {
  local i
  for i in $(seq 200); do
    grab "$1"
    [ "$(differing "$LAST" "$1" $SCENE)" -gt 5000 ] && break
    sleep 0.05
  done
  settle "$1"
  check "$2: the objects were made anew (a new arrangement)" test "$(differing "$LAST" "$1" $SCENE)" -gt 5000
  LAST=$1
}

start_app "screenshot:$WORK/last.png"
check "started on the reference device" contains "$WORK/err" "Switching to the reference rasterizer"

point 320 240
press_key F3
check "F3: the failure is reported" wait_for_report 1
check "F3: the program goes on" kill -0 "$IA_APP_PID"
new_arrangement after_f3 "F3"

# The button "Toggle REF (F3)" at (505..630, 34..56).
point 567 45
xdotool click 1
check "the button: the failure is reported" wait_for_report 2
new_arrangement after_button "the button"

# The dialog: Tab, Tab to the device type, Right to Hardware, Enter for OK.
point 320 240
press_key F2
check "F2 opens the dialog" wait_for dialog dialog_shown
press_key Tab Tab Right Return
check "the dialog's OK: the failure is reported" wait_for_report 3
new_arrangement after_dialog "the dialog's OK"

press_key Escape
wait_app
check "Esc after three undone changes: exit 0" eq "$rc" 0
check "nothing else was reported" eq "$(grep -c 'status 0x' "$WORK/err")" 4
check "the last frame was written" test -s "$WORK/last.png"

# With message boxes: the start's warning and the failed F3 each show one; each is dismissed with
# Enter, and the program goes on.
"$BIN" constantframetime >"$WORK/out" 2>"$WORK/err" &
IA_APP_PID=$!
_boxes_previous_exit=$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")
_boxes_cleanup() {  # SDL shows a box from a child process: should one never go, both end
  if [ -n "$IA_APP_PID" ]; then pkill -9 -P "$IA_APP_PID" 2>/dev/null || true; kill -9 "$IA_APP_PID" 2>/dev/null || true; fi
  eval "$_boxes_previous_exit"
}
trap _boxes_cleanup EXIT
# box_text WHAT: waits for a message box (a top-level "main" without a class), checks it lies on
# the screen, dismisses it with Enter and waits until it is gone.
dismiss_box() {
  local box= i
  for i in $(seq 400); do
    box=$(xwininfo -root -children 2>/dev/null | awk '/"main": \(\)/ { print $1; exit }') || true
    [ -n "$box" ] && break
    sleep 0.05
  done
  check "$1: a message box" test -n "$box"
  [ -n "$box" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$box")"
  check "$1: the box lies on the screen" test "$X" -ge 0 -a "$Y" -ge 0 -a $((X + WIDTH)) -le 1280 -a $((Y + HEIGHT)) -le 1024
  wait_until viewable "$box" || return 0
  # Until the box has its own loop running, a key may reach it unseen: Enter again each second.
  for i in $(seq 200); do
    [ $((i % 20)) = 1 ] && xdotool key --window "$box" Return 2>/dev/null
    box_open "$box" || return 0
    sleep 0.05
  done
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
box_open() { xwininfo -root -children 2>/dev/null | grep -q "^ *$1 "; }
dismiss_box "the start's warning"
WID=
for _ in $(seq 400); do
  WID=$(xdotool search --onlyvisible --name '^main$' 2>/dev/null | head -n 1) || true
  [ -n "$WID" ] && break
  sleep 0.05
done
check "the window appears after the warning" test -n "$WID"
read_geometry
settle before_boxes_f3
LAST=before_boxes_f3
point 320 240
press_key F3
dismiss_box "F3"
check "F3 with boxes: the report is on stderr too" wait_for_report 1
new_arrangement after_boxes_f3 "F3 with boxes"
check "F3 with boxes: the program goes on" kill -0 "$IA_APP_PID"
point 320 240
press_key Escape
wait_app
check "with boxes: exit 0" eq "$rc" 0

finish
