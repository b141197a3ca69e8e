#!/usr/bin/env bash
# The error message box as a user meets it, on a real X server: with the tile set missing the box
# shows the whole message on the screen (nothing cut at an edge), Enter dismisses it, and the
# program ends with exit code 4 and its one stderr line.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

mkdir -p "$WORK/alone/bin" "$WORK/alone/run"
cp "$BIN" "$WORK/alone/bin/"
cd "$WORK/alone/run"
WANGTILES_DATA_DIR=/nonexistent "$WORK/alone/bin/wangtiles" >"$WORK/out" 2>"$WORK/err" &
IA_APP_PID=$!
# SDL shows the box from a child process and keeps its own SIGTERM: should the box never go,
# both end by SIGKILL, before interaction.bash's own clean-up.
_box_previous_exit=$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")
_box_cleanup() {
  if [ -n "$IA_APP_PID" ]; then pkill -9 -P "$IA_APP_PID" 2>/dev/null || true; kill -9 "$IA_APP_PID" 2>/dev/null || true; fi
  eval "$_box_previous_exit"
}
trap _box_cleanup EXIT

# The box: a mapped top-level window titled "main" without a class (the program's own window has
# one, and is never shown when the device objects fail).
BOX=
for _ in $(seq 200); do
  BOX=$(xwininfo -root -children 2>/dev/null | awk '/"main": \(\)/ { print $1; exit }') || true
  [ -n "$BOX" ] && break
  sleep 0.05
done
check "a message box appears" test -n "$BOX"
if [ -n "$BOX" ]; then
  eval "$(xdotool getwindowgeometry --shell "$BOX")"
  echo "the box: ${WIDTH}x${HEIGHT} at ($X, $Y) on a 1280x1024 screen"
  check "the box lies on the screen" test "$X" -ge 0 -a "$Y" -ge 0 -a $((X + WIDTH)) -le 1280 -a $((Y + HEIGHT)) -le 1024
  sleep 0.3  # drawn
  import -window "$BOX" "$WORK/box.png"
  # The text: whatever differs from the box's background above the button row.
  text=$(convert "$WORK/box.png" -crop "${WIDTH}x$((HEIGHT - 50))+0+0" +repage -fuzz 10% \
    -fill black -opaque "$(convert "$WORK/box.png" -format '%[pixel:p{1,1}]' info:)" -trim -format '%w %X' info:)
  tw=${text%% *} tx=${text##* +}
  echo "text from x $tx to $((tx + tw)) of $WIDTH"
  check "the text leaves a margin on the right (nothing cut)" test $((tx + tw)) -le $((WIDTH - 4))
  check "the text is broken into lines that fit a small screen" test "$WIDTH" -le 640
  xdotool key --window "$BOX" Return 2>/dev/null
fi
wait_app
check "missing media exits 4 once the box is dismissed" eq "$rc" 4
check "the stderr line stays one line" eq "$(grep -c 'Could not find required media. Ensure that the program.s media files are correctly installed.' "$WORK/err")" 1

finish
