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
check "width without a value is told" contains "$WORK/err" "wangtiles: ignoring option 'width' without a usable value (see --help)"
# Values that cannot be used: ignored as before (the default frame), each with its line.
while IFS='|' read -r word line; do
  run_app -- "$word" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/unusable.png"
  check "$word: exit 0" eq "$rc" 0
  check "$word: the default frame" eq "$(size_of "$WORK/unusable.png")" "640 480"
  check "$word: told" contains "$WORK/err" "$line"
done <<'ROWS'
width:abc|wangtiles: ignoring option 'width:abc' without a usable value (see --help)
width:-5|wangtiles: ignoring option 'width:-5' without a usable value (see --help)
width:0|wangtiles: ignoring option 'width:0' without a usable value (see --help)
adapter:3|wangtiles: ignoring option 'adapter:3' without a usable value (there is one display, 0; see --help)
ROWS
run_app -- width 800 quitafterframe:1 noerrormsgboxes "screenshot:$WORK/blank.png"
check "width 800: the default frame" eq "$(size_of "$WORK/blank.png")" "640 480"
check "width 800: the colon suggested" contains "$WORK/err" "wangtiles: ignoring option 'width' without a usable value; did you mean width:800? (see --help)"
run_app -- --width 800 --height 600 quitafterframe:1 noerrormsgboxes --screenshot "$WORK/gnu2.png"
check "GNU aliases with the value as the next word" eq "$(size_of "$WORK/gnu2.png")" "800 600"

# Unknown words: one line each on stderr, and the run goes on as before.
run_app -- --bogus -w 800 quitafterframe:1 noerrormsgboxes "screenshot:$WORK/bogus.png"
check "unknown options: exit 0" eq "$rc" 0
check "unknown options: a frame as always" eq "$(size_of "$WORK/bogus.png")" "640 480"
check "unknown option told" contains "$WORK/err" "wangtiles: ignoring unknown option 'bogus' (see --help)"
check "unknown short option told" contains "$WORK/err" "wangtiles: ignoring unknown option 'w' (see --help)"
check "stray value told" contains "$WORK/err" "wangtiles: ignoring unknown option '800' (see --help)"

# A negative frame limit quits after the first frame (it never quit before).
run_app -- quitafterframe:-5 noerrormsgboxes "screenshot:$WORK/negative.png"
check "quitafterframe:-5 quits with exit 0" eq "$rc" 0
check "quitafterframe:-5 drew a frame" eq "$(size_of "$WORK/negative.png")" "640 480"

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
# The program's own line first, before what the video drivers say as they fail (Wayland's
# "XDG_RUNTIME_DIR is invalid" came first).
set +e; env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout 30 "$BIN" >"$WORK/out" 2>"$WORK/err"; rc=$?; set -e
check "no display, no XDG_RUNTIME_DIR: exit 2" eq "$rc" 2
check "no display: the program's line comes first" eq "$(head -1 "$WORK/err")" "wangtiles: no display (set DISPLAY, or run under xvfb-run)"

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
check "missing media names the file" contains "$WORK/err" "wangtiles: wang.bmp not found; looked in:"
check "missing media names the places" contains "$WORK/err" "  $WORK/alone/run/wang.bmp"
check "missing media names the data folder" contains "$WORK/err" "  /nonexistent/media/wang.bmp"

# Without WANGTILES_DATA_DIR the data folder is also found in XDG_DATA_DIRS.
mkdir -p "$WORK/xdg/wangtiles"
cp "$SRC/media/wang.bmp" "$WORK/xdg/wangtiles/"
(
  cd "$WORK/alone/run"
  BIN="$WORK/alone/bin/wangtiles" run_app WANGTILES_DATA_DIR= "XDG_DATA_DIRS=/nonexistent:$WORK/xdg" -- quitafterframe:1 noerrormsgboxes
  echo "$rc" >"$WORK/rc"
)
check "tile set found through XDG_DATA_DIRS" eq "$(cat "$WORK/rc")" 0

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
