#!/usr/bin/env bash
# The program as a newcomer starts it: the first frame, window sizes, window modes, our own
# flags, and the failures a user can meet (no display, no media, a broken tile set, garbage).
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
BG="45,50,170"

# No options: a 640 x 480 frame, the background around a plane whose far edge is up.
run_app -- quitafterframe:1 noerrormsgboxes "screenshot:$WORK/default.png"
check "default run exits 0" eq "$rc" 0
check "default size" eq "$(size_of "$WORK/default.png")" "640 480"
check "background left" eq "$(pixel "$WORK/default.png" 5 240)" "$BG"
check "background below the plane" eq "$(pixel "$WORK/default.png" 320 400)" "$BG"
check "plane in the middle" ne "$(pixel "$WORK/default.png" 320 250)" "$BG"
# The far edge is the narrower one: just inside the near corners is plane, at the far corners' height it is not.
check "near edge wide" ne "$(pixel "$WORK/default.png" 170 340)" "$BG"
check "far edge narrow" eq "$(pixel "$WORK/default.png" 170 170)" "$BG"
# The overlay: two yellow statistics lines from y = 5, the white status line at y = 35, the orange
# help at the bottom left; the panels at the right.
check "yellow statistics lines" test "$(colour_count "$WORK/default.png" 330x30+0+5 'rgb(255,255,0)')" -gt 500
check "no yellow below them" eq "$(colour_count "$WORK/default.png" 330x30+0+36 'rgb(255,255,0)')" 0
check "white status line" test "$(colour_count "$WORK/default.png" 200x15+0+35 'rgb(255,255,255)')" -gt 200
check "orange help lines" test "$(colour_count "$WORK/default.png" 160x60+0+405 'rgb(255,191,0)')" -gt 300
check "a button at the top right" ne "$(pixel "$WORK/default.png" 510 20)" "$BG"

run_app -- width:800 height:600 quitafterframe:1 noerrormsgboxes "screenshot:$WORK/800.png"
check "width:800 height:600" eq "$(size_of "$WORK/800.png")" "800 600"
run_app -- --width=800 --height=600 --quitafterframe=1 --noerrormsgboxes "--screenshot=$WORK/gnu.png"
check "GNU aliases" eq "$(size_of "$WORK/gnu.png")" "800 600"
run_app -- /FullScreen quitafterframe:1 noerrormsgboxes "screenshot:$WORK/full.png"
check "fullscreen alone takes the desktop's resolution" eq "$(size_of "$WORK/full.png")" "1280 1024"
run_app -- -windowed /FULLSCREEN quitafterframe:1 noerrormsgboxes "screenshot:$WORK/both.png"
check "windowed wins over fullscreen" eq "$(size_of "$WORK/both.png")" "640 480"
run_app -- width quitafterframe:1 noerrormsgboxes "screenshot:$WORK/nocolon.png"
check "width without a value changes nothing" eq "$(size_of "$WORK/nocolon.png")" "640 480"

# Our flags answer without a window.
set +e; "$BIN" --help >"$WORK/out" 2>&1; rc=$?; set -e
check "--help exits 0" eq "$rc" 0
check "--help lists options" contains "$WORK/out" "quitafterframe"
set +e; "$BIN" --version >"$WORK/out" 2>&1; rc=$?; set -e
check "--version" contains "$WORK/out" "wangtiles"

# No display: exit code 2 and the reason on stderr, at once.
set +e; env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$BIN" >"$WORK/out" 2>"$WORK/err"; rc=$?; set -e
check "no display exits 2" eq "$rc" 2
check "no display message" contains "$WORK/err" "Could not initialize the video system"

# No tile set anywhere: exit 4 with the missing-media message and no box (no hang).
mkdir -p "$WORK/alone/bin" "$WORK/alone/run"
cp "$BIN" "$WORK/alone/bin/"
(
  cd "$WORK/alone/run"
  BIN="$WORK/alone/bin/wangtiles" run_app WANGTILES_DATA_DIR=/nonexistent -- noerrormsgboxes
  echo "$rc" >"$WORK/rc"
)
check "missing media exits 4" eq "$(cat "$WORK/rc")" 4
check "missing media message" contains "$WORK/err" "Could not find required media."

# A tile set that is no BMP, and one cut short: exit 8, no crash.
for kind in text truncated; do
  mkdir -p "$WORK/$kind"
  if [ $kind = text ]; then echo "not an image" >"$WORK/$kind/wang.bmp"; else head -c 300 "$SRC/media/wang.bmp" >"$WORK/$kind/wang.bmp"; fi
  (
    cd "$WORK/$kind"
    BIN="$WORK/alone/bin/wangtiles" run_app WANGTILES_DATA_DIR=/nonexistent -- noerrormsgboxes
    echo "$rc" >"$WORK/rc"
  )
  check "$kind wang.bmp exits 8" eq "$(cat "$WORK/rc")" 8
  check "$kind wang.bmp message" contains "$WORK/err" "Failed creating graphics device objects."
done

# Garbage on the command line: skipped, never a crash or a hang.
run_app -- quitafterframe:1 noerrormsgboxes "$(printf 'x\001\002:%.0s' {1..50})" ':::' '-' '/' '--=' \
  "adapter:99999999999999999999" "startx:-5" "constantframetime:nan" "width:-7" "$(head -c 600 /dev/zero | tr '\0' 'w')"
check "garbage command line exits 0" eq "$rc" 0

finish
