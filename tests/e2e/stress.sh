#!/usr/bin/env bash
# Many device changes in one run, with real X input: each cycle switches the device (F3), goes
# full screen and back (Alt+Enter twice), resizes the window and clicks the SIZE slider. The run
# must end with exit 0 on Esc and, in the checked build, without any sanitizer or leak report.
# STRESS_CYCLES sets the count (scripts/sanitize.sh asks for 200; 40 otherwise).
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display
CYCLES=${STRESS_CYCLES:-40}

start_app
sizes=("800 600" "640 480" "1000 700" "300 250")
for cycle in $(seq "$CYCLES"); do
  read_geometry
  point $((WW / 2)) $((WH / 2))
  press_key F3
  press_key alt+Return
  sleep 0.05
  press_key alt+Return
  sleep 0.05
  xdotool windowsize "$WID" ${sizes[$((cycle % 4))]}
  sleep 0.05
  read_geometry
  # The SIZE slider's track runs from 300 to 20 pixels left of the right edge, 25 above the bottom.
  x=$((WW - 300 + (cycle * 37) % 280))
  point "$x" $((WH - 25))
  xdotool click 1
  kill -0 "$IA_APP_PID" 2>/dev/null || break
done
read_geometry
point $((WW / 2)) $((WH / 2))
press_key Escape
wait_app
echo "$CYCLES cycles of F3, Alt+Enter twice, a resize and a slider click"
check "the program ends with exit 0 after $CYCLES cycles" eq "$rc" 0
check "no sanitizer report" eq "$(grep -cE 'Sanitizer|runtime error' "$WORK/err" || true)" 0

finish
