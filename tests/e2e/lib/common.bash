# Shared by the end-to-end scripts: runs the real program on a private Xvfb server of the script's
# own, reads pixels of its screenshots with ImageMagick, and counts failures.
# Usage in a script: source this file with the program, source and build folders as arguments.
# With WANGTILES_E2E_KEEP set, a run with a failed check (or that ends in an error) keeps its
# folder of screenshots and logs, and names it on stderr.

BIN=$1
SRC=$2
WORK=$(mktemp -d)
XVFB_PID=
APP_DISPLAY=
# Every private server this script started goes at its end, also one started inside a subshell
# (which cannot set XVFB_PID here): their ids are kept in a file as well.
_common_cleanup() {
  local status=$? pid
  for pid in $XVFB_PID $(cat "$WORK/app_xvfb.pids" 2>/dev/null); do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  if [ -n "${WANGTILES_E2E_KEEP:-}" ] && { [ "$status" -ne 0 ] || [ "${failures:-0}" -ne 0 ]; }; then
    echo "kept $WORK" >&2
  else
    rm -rf "$WORK"
  fi
}
trap _common_cleanup EXIT
export WANGTILES_DATA_DIR="$SRC/media"
failures=0
passes=0

# The script's own X server: Xvfb picks a free display number itself (so scripts may run in
# parallel), and -noreset keeps it from resetting whenever its last client leaves.
private_display() {
  [ -n "$APP_DISPLAY" ] && return 0
  mkfifo "$WORK/app_displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/app_displayfd" >"$WORK/app_xvfb.log" 2>&1 &
  XVFB_PID=$!
  echo "$XVFB_PID" >>"$WORK/app_xvfb.pids"
  local number
  read -r -t 20 number <"$WORK/app_displayfd" || { echo "Xvfb did not start" >&2; cat "$WORK/app_xvfb.log" >&2; exit 1; }
  APP_DISPLAY=":$number"
}

# run_app [env assignments...] -- args... : runs the program on the private display, at most
# 120 s; sets $rc, stdout in $WORK/out, stderr in $WORK/err.
run_app() {
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  private_display
  set +e
  env DISPLAY="$APP_DISPLAY" "${envs[@]}" timeout 120 "$BIN" "$@" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
}

# pixel FILE X Y -> "r,g,b"
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

size_of() { identify -format '%w %h' "$1"; }

# colour_count FILE WxH+X+Y COLOUR : pixels within 25 % of COLOUR inside the rectangle.
colour_count() {
  convert "$1" -crop "$2" +repage -fuzz 25% -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

check() {  # check "what" CONDITION...
  local what=$1; shift
  if "$@"; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    echo "FAILED: $what" >&2
    if [ -s "$WORK/err" ]; then sed 's/^/  stderr: /' "$WORK/err" >&2; fi
  fi
}

eq() { [ "$1" = "$2" ] || { echo "  expected [$2], got [$1]" >&2; return 1; }; }
ne() { [ "$1" != "$2" ] || { echo "  expected anything but [$2]" >&2; return 1; }; }
contains() { grep -qF -- "$2" "$1" || { echo "  [$1] lacks [$2]" >&2; return 1; }; }

finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
