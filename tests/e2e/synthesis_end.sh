#!/usr/bin/env bash
# The end of the program while a tile set is made from a large photograph: SIGTERM, SIGINT,
# SIGHUP, Esc and the X server's death end it at once (the synthesis is stopped, not waited for)
# with the exit code each has without a synthesis. Then eight quick drops of a large photograph:
# the one synthesis at a time keeps the program's peak memory near one drop's (not measured in
# the sanitizer build, whose shadow memory counts).
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/interaction.bash"
DROP="/usr/bin/python3 $(dirname "$0")/lib/xdnd_drop.py"

# 2048 x 2048: its synthesis takes seconds on one core (the measurement of its structures alone
# about one), so an end that waited for it would show.
BIG=$WORK/big.png
convert "$SRC/tests/fixtures/textures/grass_blades.png" -resize 2048x2048 "$BIG"
NOTE=300x14+5+52  # the overlay's fourth line: "Making tiles from big.png..."

# ends_with HOW : the program, started with example:, is ended HOW while the set is made; sets
# $rc and $took (seconds from the request to the exit).
ends_with() {
  start_app "example:$BIG"
  check "$1: the set is being made when the end comes" test "$(not_background first "$NOTE")" -gt 20
  local start
  start=$(date +%s.%N)
  case $1 in
    Escape) press_key Escape ;;
    X) kill -KILL "$IA_XVFB_PID" ;;
    *) kill -"$1" "$IA_APP_PID" ;;
  esac
  wait_app
  took=$(echo "$(date +%s.%N) - $start" | bc)
  echo "$1 during the synthesis: exit $rc after $took s"
}

bound=2
[ -z "${WANGTILES_SANITIZED:-}" ] || bound=8
for how in TERM INT HUP Escape X; do
  rm -f "$WORK/displayfd"
  start_display
  ends_with "$how"
  case $how in
    X) expected=1 ;;  # "the connection to the X server was lost"
    *) expected=0 ;;  # as the close box ends it
  esac
  check "$how: the exit code it has without a synthesis" eq "$rc" "$expected"
  # Far below the 2048-pixel synthesis's own seconds; the time it took is printed above. The
  # sanitizer build runs several times slower and checks the heap on the way out.
  check "$how: ends within $bound s (took $took s)" test "$(echo "$took < $bound" | bc)" = 1
  [ "$how" = X ] && check "X: told why" contains "$WORK/err" "the connection to the X server was lost"
  [ "$how" = X ] || kill "$IA_XVFB_PID" 2>/dev/null || true
  wait "$IA_XVFB_PID" 2>/dev/null || true
done

# peak_after_drops N : sets $peak, the program's peak resident memory in KiB after N drops of the
# photograph 0.3 s apart, once the last drop's set is shown.
peak_after_drops() {
  start_app
  local i
  for i in $(seq "$1"); do
    $DROP "$WID" "$BIG"
    sleep 0.3
  done
  # The line comes once the worker has read and judged the drop: until then a grab without it
  # does not mean the set is made.
  for i in $(seq 200); do
    grab shown
    [ "$(not_background shown "$NOTE")" -gt 20 ] && break
    sleep 0.05
  done
  local made=0
  for i in $(seq 600); do
    grep -q . "$WORK/err" && break
    grab shown
    [ "$(not_background shown "$NOTE")" = 0 ] && made=1 && break
    sleep 0.1
  done
  check "$1 drops: the set is made" eq "$made" 1
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$IA_APP_PID/status")
  press_key Escape
  wait_app
  check "$1 drops: exit 0" eq "$rc" 0
}
if [ -n "${WANGTILES_SANITIZED:-}" ]; then
  echo "memory is not measured in the sanitizer build"
  finish
  exit
fi
rm -f "$WORK/displayfd"
start_display
peak_after_drops 1
one=$peak
peak_after_drops 8
eight=$peak
echo "peak resident memory: one drop $((one / 1024)) MiB, eight drops $((eight / 1024)) MiB ($(echo "scale=2; $eight / $one" | bc) x)"
check "eight quick drops peak at most 1.3 x one drop's" test "$((eight * 10))" -le "$((one * 13))"
finish
