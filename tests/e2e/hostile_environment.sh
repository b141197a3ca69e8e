#!/usr/bin/env bash
# The program where its surroundings fail it: the window destroyed by another client, the X
# connection killed, SIGTERM, SIGINT and SIGHUP (also at start and while an error box is shown),
# standard streams closed (also tilegen's), output to a full disk, no OpenGL driver, no fonts, and a window asked larger
# than the display. Each ends cleanly with its exit code and a
# line that says why; nothing crashes, hangs or outlives the program.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

# ended_within SECONDS: waits for the program; sets $rc (124 when it is still running, then killed).
ended_within() {
  local i
  for i in $(seq $(($1 * 10))); do kill -0 "$IA_APP_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$IA_APP_PID" 2>/dev/null; then
    pkill -9 -P "$IA_APP_PID" 2>/dev/null || true
    kill -9 "$IA_APP_PID"; wait "$IA_APP_PID" 2>/dev/null || true; rc=124
  else
    set +e; wait "$IA_APP_PID"; rc=$?; set -e
  fi
  IA_APP_PID=
}
windows_left() { xwininfo -root -children 2>/dev/null | grep -c '"main"' || true; }

# The window destroyed from outside: the program ends as if closed (it crashed with SIGSEGV).
start_app
xdotool windowclose "$WID"
ended_within 20
check "window destroyed from outside: exit 0" eq "$rc" 0
check "window destroyed from outside: told" contains "$WORK/err" "wangtiles: the window was destroyed from outside"

# The X connection killed: exit 1 with the reason (it crashed with SIGSEGV).
start_app
xdotool windowkill "$WID"
ended_within 20
check "X connection killed: exit 1" eq "$rc" 1
check "X connection killed: told" contains "$WORK/err" "wangtiles: the connection to the X server was lost"

# SIGTERM, SIGINT and SIGHUP in the main loop: a normal end, the last frame written (SIGHUP
# ended the program at once, exit 129 and no screenshot). A SIGHUP this script inherited as
# ignored (nohup) is left ignored by the program too, so it is not tried then.
hup=HUP
[ $(( 0x$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status) & 1 )) -eq 0 ] || hup=
for signal in TERM INT $hup; do
  rm -f "$WORK/signal.png"
  start_app "screenshot:$WORK/signal.png"
  kill -"$signal" "$IA_APP_PID"
  ended_within 20
  check "SIG$signal: exit 0" eq "$rc" 0
  check "SIG$signal: no window left" eq "$(windows_left)" 0
  check "SIG$signal: the last frame written" eq "$(size_of "$WORK/signal.png" 2>/dev/null)" "640 480"
done

# SIGTERM as soon as the program catches it, while the tile set loads and the window opens:
# still the clean end (it ended with the signal's 143 before its handler came).
"$BIN" noerrormsgboxes >"$WORK/out" 2>"$WORK/err" &
IA_APP_PID=$!
for _ in $(seq 2000); do
  caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$IA_APP_PID/status" 2>/dev/null) || true
  [ -n "$caught" ] && [ $(( 0x$caught & (1 << 14) )) -ne 0 ] && break
  sleep 0.005
done
kill -TERM "$IA_APP_PID"
ended_within 20
check "SIGTERM at start: exit 0" eq "$rc" 0

# Standard streams closed (stderr was reused by the X connection: the program hung in XSync).
for closed in '2>&-' '<&- >&- 2>&-'; do
  set +e
  eval "timeout 60 \"\$BIN\" quitafterframe:3 noerrormsgboxes \"screenshot:\$WORK/closed.png\" $closed"
  rc=$?
  set -e
  check "$closed: a normal end" eq "$rc" 0
  check "$closed: the frame written" eq "$(size_of "$WORK/closed.png")" "640 480"
  rm -f "$WORK/closed.png"
done
set +e
timeout 60 "$BIN" tileset:/nonexistent/wang.bmp quitafterframe:3 noerrormsgboxes 2>&-
rc=$?
set -e
check "stderr closed, a missing tile set: its exit code 4" eq "$rc" 4
TILEGEN=$3/tools/tilegen/tilegen
set +e
timeout 60 "$TILEGEN" --size 64 -o "$WORK/made.bmp" <&- >&- 2>&-
made=$?
timeout 60 "$TILEGEN" --size 17 -o "$WORK/odd.bmp" 2>&-
odd=$?
set -e
check "tilegen, every stream closed: a set made" eq "$made $(size_of "$WORK/made.bmp")" "0 64 64"
check "tilegen, stderr closed, a bad option: its exit code 2" eq "$odd" 2

# Output that cannot be written (a full disk): exit 1 and a line on stderr, not the 0 of an
# answer that reached no one. One row per command: what it prints, and the line it ends with.
"$TILEGEN" --size 64 -o "$WORK/full_check.bmp" >/dev/null
while IFS='|' read -r what line command; do
  set +e
  eval "timeout 60 $command" >/dev/full 2>"$WORK/err"
  rc=$?
  set -e
  check "$what to a full disk: exit 1" eq "$rc" 1
  check "$what to a full disk: told" contains "$WORK/err" "$line"
done <<ROWS
wangtiles --help|wangtiles: cannot write the help: No space left on device|"\$BIN" --help
wangtiles --version|wangtiles: cannot write the version: No space left on device|"\$BIN" --version
tilegen --help|tilegen: cannot write the output: No space left on device|"\$TILEGEN" --help
tilegen --version|tilegen: cannot write the output: No space left on device|"\$TILEGEN" --version
tilegen --check|tilegen: cannot write the output: No space left on device|"\$TILEGEN" --check "\$WORK/full_check.bmp"
ROWS

# SIGTERM while an error box is shown: the program ends at once with the error's exit code and
# the box goes with it (SIGTERM was ignored until the box was closed).
mkdir -p "$WORK/broken"
echo "not an image" >"$WORK/broken/wang.bmp"
(cd "$WORK/broken" && exec env WANGTILES_DATA_DIR=/nonexistent "$BIN" >"$WORK/out" 2>"$WORK/err") &
IA_APP_PID=$!
box=
for _ in $(seq 200); do
  box=$(xwininfo -root -children 2>/dev/null | awk '/"main": \(\)/ { print $1; exit }') || true
  [ -n "$box" ] && break
  sleep 0.05
done
check "the error box is shown" test -n "$box"
kill -TERM "$IA_APP_PID"
ended_within 10
check "SIGTERM during the error box: the error's exit code 8" eq "$rc" 8
sleep 0.3
check "SIGTERM during the error box: the box is gone" eq "$(windows_left)" 0

# No OpenGL driver at all: the reference device after its warning (it exited 1 inside Xlib).
run_app LIBGL_DRIVERS_PATH=/nonexistent -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/nogl.png"
check "no OpenGL driver: exit 0" eq "$rc" 0
check "no OpenGL driver: the reference device's warning" contains "$WORK/err" "Switching to the reference rasterizer"
check "no OpenGL driver: a frame" eq "$(size_of "$WORK/nogl.png")" "640 480"

# No fonts: exit 8 with the reason and the font asked for (the reason was not told).
cat >"$WORK/no-fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
XML
run_app "FONTCONFIG_FILE=$WORK/no-fonts.conf" -- quitafterframe:1 noerrormsgboxes
check "no fonts: exit 8" eq "$rc" 8
check "no fonts: told, with the font asked for" contains "$WORK/err" 'wangtiles: no usable font (asked for "Arial"'

# A window far larger than the display: made as large as the display (it failed with exit 2).
run_app -- width:99999999 quitafterframe:1 noerrormsgboxes "screenshot:$WORK/wide.png"
check "huge width: exit 0" eq "$rc" 0
check "huge width: cut to the display" eq "$(size_of "$WORK/wide.png")" "1280 480"
check "huge width: told" contains "$WORK/err" "wangtiles: a 99999999 x 480 window is larger than the 1280 x 1024 display; using 1280 x 480"

finish
