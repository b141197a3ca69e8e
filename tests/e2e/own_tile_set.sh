#!/usr/bin/env bash
# Making one's own tile set with the installed tools: "cmake --install" puts tilegen beside the
# program; tilegen --help and --version answer; the two commands of the README make a tile set
# from a photograph and show it.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
BUILD=$3

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1
check "tilegen installed beside the program" test -x "$WORK/prefix/bin/tilegen" -a -x "$WORK/prefix/bin/wangtiles"
TILEGEN="$WORK/prefix/bin/tilegen"
"$TILEGEN" --version >"$WORK/out"
check "tilegen --version" contains "$WORK/out" "tilegen (wangtiles) "
"$TILEGEN" --help >"$WORK/out"
check "tilegen --help names --example" contains "$WORK/out" "--example IMAGE"

"$TILEGEN" --example "$SRC/tests/fixtures/textures/grass.png" -o "$WORK/grass.bmp"
check "a tile set from a photograph" eq "$(size_of "$WORK/grass.bmp")" "256 256"
BIN="$WORK/prefix/bin/wangtiles" run_app -- "tileset:$WORK/grass.bmp" quitafterframe:1 noerrormsgboxes "screenshot:$WORK/grass.png"
check "the installed program shows it" eq "$rc" 0
# Grass is green: the plane's middle has more green than red or blue, on the whole (a single
# pixel may fall on a brown stalk).
IFS=, read -r r g b <<<"$(convert "$WORK/grass.png" -crop 80x60+280+220 +repage \
  -format '%[fx:int(255*mean.r)],%[fx:int(255*mean.g)],%[fx:int(255*mean.b)]' info:)"
check "the plane shows the grass" test "$g" -gt "$r" -a "$g" -gt "$b"
finish
