#!/usr/bin/env bash
# The X server killed at any moment of the start-up and the first frames: 20 runs, the server
# killed 10 to 143 ms after the program started, in steps of 7 ms. Each run ends with an exit
# code of the program's own and the line that says why, never with a signal (Mesa's GLX faulted
# under the window's creation when the server went 40 to 75 ms after start): 1 and "the
# connection to the X server was lost", 2 when the server went before the program reached it,
# 0 when the frames were done first.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"

# A server of this run's own: sets SERVER_PID and DISPLAY.
start_server() {
  rm -f "$WORK/fd"
  mkfifo "$WORK/fd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/fd" >"$WORK/xvfb.log" 2>&1 &
  SERVER_PID=$!
  echo "$SERVER_PID" >>"$WORK/app_xvfb.pids"
  local number
  read -r -t 20 number <"$WORK/fd" || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$number"
}

for step in $(seq 0 19); do
  delay=$((10 + 7 * step))
  start_server
  timeout 60 "$BIN" noerrormsgboxes quitafterframe:300 >"$WORK/out" 2>"$WORK/err" &
  app=$!
  sleep "$(printf '0.%03d' "$delay")"
  kill -KILL "$SERVER_PID"
  wait "$SERVER_PID" 2>/dev/null || true
  set +e
  wait "$app"
  rc=$?
  set -e
  what="server killed $delay ms after start"
  case $rc in
    0) passes=$((passes + 1)) ;;
    1) check "$what: exit 1 told why" contains "$WORK/err" "wangtiles: the connection to the X server was lost" ;;
    2) check "$what: exit 2 told why" contains "$WORK/err" "wangtiles: Could not initialize the video system" ;;
    *) check "$what: an exit code of the program's (got $rc)" false ;;
  esac
  echo "$what: exit $rc"
done

finish
