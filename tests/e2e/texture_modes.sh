#!/usr/bin/env bash
# The texture modes from the user's side: mode:NAME at start (an unknown name is reported and
# leaves the exact lookup), the overlay line that names a mode, F4 through all five and back,
# and the mode kept across a switch of device (F3); compare:NAME splits the view.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
LABEL=330x14+0+51   # the fourth line, under the white status line
WHITE='rgb(255,255,255)'

run_app -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/exact.png"
check "default: no texture line" eq "$(colour_count "$WORK/exact.png" "$LABEL" "$WHITE")" 0
check "default: the help keeps its two lines" eq "$(colour_count "$WORK/exact.png" 160x15+0+450 'rgb(255,191,0)')" 0

run_app -- mode:Filtered quitafterframe:1 noerrormsgboxes "screenshot:$WORK/filtered.png"
check "mode:Filtered runs" eq "$rc" 0
check "mode:Filtered names itself" test "$(colour_count "$WORK/filtered.png" "$LABEL" "$WHITE")" -gt 300
check "mode:Filtered says nothing on stderr" eq "$(wc -c <"$WORK/err")" 0
check "beside a mode the help lists F4" test "$(colour_count "$WORK/filtered.png" 160x15+0+450 'rgb(255,191,0)')" -gt 100
check "filtered draws another plane" test "$(compare -metric AE "$WORK/exact.png" "$WORK/filtered.png" null: 2>&1 || true)" -gt 20000

run_app -- mode:mipmap quitafterframe:1 noerrormsgboxes "screenshot:$WORK/unknown.png"
check "an unknown mode runs" eq "$rc" 0
check "an unknown mode is reported" contains "$WORK/err" 'unknown texture mode "mipmap"'
check "an unknown mode leaves exact" eq "$(compare -metric AE "$WORK/exact.png" "$WORK/unknown.png" null: 2>&1 || true)" 0

run_app -- compare:stochastic quitafterframe:1 noerrormsgboxes "screenshot:$WORK/split.png"
check "compare:stochastic runs" eq "$rc" 0
check "compare: names both modes" test "$(colour_count "$WORK/split.png" "$LABEL" "$WHITE")" -gt 300
check "compare: the help lists the split view's keys" test "$(colour_count "$WORK/split.png" 280x15+0+450 'rgb(255,191,0)')" -gt 300
check "compare: the divider stands in the middle" eq "$(colour_count "$WORK/split.png" 2x200+319+150 "$WHITE")" 400
check "compare: the left part is the exact lookup" eq "$(compare -metric AE "$WORK/exact.png" "$WORK/split.png" -crop 300x300+0+90 null: 2>&1 || true)" 0
run_app -- compare:nothing quitafterframe:1 noerrormsgboxes "screenshot:$WORK/nosplit.png"
check "an unknown compare mode is reported" contains "$WORK/err" 'unknown texture mode "nothing" for compare:'
check "an unknown compare mode leaves one plane" eq "$(compare -metric AE "$WORK/exact.png" "$WORK/nosplit.png" null: 2>&1 || true)" 0

# F4: filtered, repeat, hex, stochastic, each named and each another picture; F3 keeps the mode; F4 once
# more returns to the exact lookup, without the line.
source "$(dirname "$0")/lib/interaction.bash"
start_display
start_app
previous=first
for name in filtered repeat hex stochastic; do
  press_key F4
  for _ in $(seq 100); do
    grab "$name"
    [ "$(differing "$previous" "$name" 640x300+0+90)" -gt 5000 ] && break
    sleep 0.05
  done
  settle "$name"
  check "F4 to $name: named" test "$(count_near "$name" "$LABEL" "$WHITE")" -gt 300
  check "F4 to $name: a new picture" test "$(differing "$previous" "$name" 640x300+0+90)" -gt 5000
  previous=$name
done
press_key F3
for _ in $(seq 200); do
  grab ref
  [ "$(differing stochastic ref 640x300+0+90)" -gt 1000 ] && break
  sleep 0.05
done
settle ref
check "after F3 the mode is still named" test "$(count_near ref "$LABEL" "$WHITE")" -gt 300
press_key F4
for _ in $(seq 100); do
  grab back
  [ "$(count_near back "$LABEL" "$WHITE")" -lt 10 ] && break
  sleep 0.05
done
check "F4 after stochastic: exact again, no line" test "$(count_near back "$LABEL" "$WHITE")" -lt 10
press_key Escape
wait_app
check "Esc: exit 0" eq "$rc" 0

finish
