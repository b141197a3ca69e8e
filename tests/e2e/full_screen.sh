#!/usr/bin/env bash
# Full screen as the whole X screen shows it, with and without a window manager: the "fullscreen"
# option, Alt+Enter and the "Toggle full screen" button each put the window at the screen's
# origin at its size, so a picture of the whole screen shows the frame, its text and its panels
# (without a window manager the window was left where it stood, most of it off the screen); back
# to windowed, the window returns to its size and place, with a window manager too.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display
BG="45,50,170"

# screen_shows_frame WHAT: a picture of the whole screen holds the full-screen frame.
screen_shows_frame() {
  local what=$1
  check "$what: the window at the screen's origin at its size" wait_until window_at "0,0 1280x1024"
  settle screen  # the client area is the whole screen now
  check "$what: background at the left" eq "$(pixel "$WORK/screen.png" 5 600)" "$BG"
  check "$what: background at the bottom" eq "$(pixel "$WORK/screen.png" 640 1015)" "$BG"
  check "$what: the plane in the middle" ne "$(pixel "$WORK/screen.png" 640 560)" "$BG"
  check "$what: statistics at the top left" test "$(colour_count "$WORK/screen.png" 330x30+0+5 'rgb(255,255,0)')" -gt 500
  check "$what: the buttons at the top right" ne "$(pixel "$WORK/screen.png" 1200 20)" "$BG"
  check "$what: the SIZE label at the bottom right" test "$(colour_count "$WORK/screen.png" 80x20+1170+966 'rgb(255,255,255)')" -gt 20
}

for manager in none openbox; do
  WM_PID=
  if [ $manager = openbox ]; then
    openbox >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  fi

  start_app fullscreen
  screen_shows_frame "$manager, option"
  point 640 500
  press_key Escape
  wait_app
  check "$manager, option: exit 0" eq "$rc" 0

  start_app
  read_geometry
  windowed="$WX,$WY ${WW}x$WH"
  point 320 240
  press_key alt+Return
  screen_shows_frame "$manager, Alt+Enter"
  point 640 500
  press_key alt+Return
  # (Under openbox the window went back to the screen's corner, at (1, 20).)
  check "$manager, Alt+Enter back: the window's size and place again" wait_until window_at "$windowed"
  # The button "Toggle full screen" at (35, 10) of the panel at the window's right edge. (Under
  # openbox the synthetic click does not reach the button, full screen or not: without it only.)
  if [ $manager = none ]; then
    point $((WW - 170 + 35 + 60)) 20
    xdotool click 1
    screen_shows_frame "$manager, the button"
  fi
  point 640 500
  press_key Escape
  wait_app
  check "$manager: exit 0" eq "$rc" 0

  if [ -n "$WM_PID" ]; then kill "$WM_PID"; wait "$WM_PID" 2>/dev/null || true; fi
done

finish
