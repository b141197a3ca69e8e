#!/usr/bin/env bash
# The device settings dialog from the keyboard, with real X keys under Xvfb: F2 opens it with a
# visible focus, Tab moves the focus, Esc cancels without quitting, and Tab, Right and Enter pick
# the reference device and apply it as OK would. Esc then quits as usual.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

# At 640 x 480 the dialog's panel (366 x 230) is centred at (137, 125); row r lies at
# y = 167 + 28 r, its focus frame from x 147 to 493.
FOCUS_COLOUR="rgb(255,208,64)"
row() { echo "346x26+147+$((165 + 28 * $1))"; }
SCENE=640x380+0+60   # below the statistics lines

focus_on_row() { [ "$(count_near "$3" "$(row "$1")" "$FOCUS_COLOUR" 10%)" -gt "$2" ]; }

start_app "screenshot:$WORK/last.png"
cp "$WORK/first.png" "$WORK/start.png"

press_key F2
check "F2 opens the dialog" wait_for open dialog_shown
settle open
check "the focus starts on the first row" focus_on_row 0 300 open
check "... and on no other" eq "$(count_near open "$(row 1)" "$FOCUS_COLOUR" 10%)" 0

press_key Tab
settle tab
check "Tab moves the focus to the second row" focus_on_row 1 300 tab
check "... away from the first" eq "$(count_near tab "$(row 0)" "$FOCUS_COLOUR" 10%)" 0
press_key shift+Tab
settle back
check "Shift+Tab moves it back" focus_on_row 0 300 back
press_key Right
settle right
check "Right changes the focused row's value" test "$(differing back right "$(row 0)")" -gt 50

press_key Escape
check "Esc closes the dialog" wait_for cancelled dialog_hidden
settle cancelled
check "Esc does not quit" kill -0 "$IA_APP_PID"
check "the change was cancelled: the same picture as before" eq "$(differing start cancelled $SCENE)" 0

# Tab, Tab: the device type; Right: Reference; Enter: OK. A new device shows a new arrangement.
press_key F2
check "F2 opens the dialog again" wait_for open2 dialog_shown
press_key Tab Tab Right
settle chosen
check "the third row shows another device type" test "$(differing open chosen "$(row 2)")" -gt 50
press_key Return
check "Enter closes the dialog" wait_for applied dialog_hidden
for _ in $(seq 200); do
  grab applied
  [ "$(differing start applied $SCENE)" -gt 5000 ] && break
  sleep 0.05
done
settle applied
check "Enter applied the new device: a new arrangement" test "$(differing start applied $SCENE)" -gt 5000

press_key Escape
wait_app
check "Esc quits once the dialog is closed: exit 0" eq "$rc" 0
check "the last frame was written" test -s "$WORK/last.png"

finish
