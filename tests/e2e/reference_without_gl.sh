#!/usr/bin/env bash
# forceref: the process maps no OpenGL driver and runs no thread of one; its threads are the main
# thread and the reference device's workers (at most 3 more). F3 then asks for the OpenGL device:
# the window is made again for it, the hardware device draws the plane, and Esc ends with 0.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
start_display

gl_mapped() { grep -cE 'libGL|libEGL|_dri\.so|gallium' "/proc/$IA_APP_PID/maps" || true; }
PLANE=220x180+210+165  # inside the plane at the start-up view
STATS=400x30+5+18      # the statistics lines below the frame rate

start_app forceref
# (The checked build preloads the driver for its leak report, scripts/sanitize.sh.)
[ -n "${WANGTILES_SANITIZED:-}" ] || check "forceref: no OpenGL library or driver mapped" eq "$(gl_mapped)" 0
threads=$(ls "/proc/$IA_APP_PID/task" | wc -l)
workers=$(($(nproc) - 1))  # the reference device uses every core the process may run on
echo "forceref: $threads threads, $(sort "/proc/$IA_APP_PID/task/"*/comm | uniq -c | tr -s ' \n' ' ')"
check "forceref: at most the reference device's $workers workers + 3 threads (has $threads)" \
  test "$threads" -le $((workers + 3))
cp "$WORK/first.png" "$WORK/reference.png"

press_key F3
window_remade() {
  WID=$(xdotool search --onlyvisible --name '^main$' 2>/dev/null | head -n 1) && [ -n "$WID" ] && read_geometry
}
check "F3: the window is there again" wait_until window_remade
settle hardware
check "F3: the OpenGL device is made" test "$(gl_mapped)" -gt 0
# A new device draws a new edge map, so the scene is another; the plane is drawn, and the
# statistics lines name another device.
check "F3: the plane is drawn" test "$(not_background hardware "$PLANE")" -gt 30000
check "F3: the statistics name another device" ne "$(differing reference hardware "$STATS")" 0
press_key Escape
wait_app
check "the program ends normally" eq "$rc" 0
check "nothing on stderr" eq "$(cat "$WORK/err")" ""
finish
