# Shared by the end-to-end scripts: runs the real program under its own Xvfb server, reads
# pixels of its screenshots with ImageMagick, and counts failures.
# Usage in a script: source this file with the program, source and build folders as arguments.

BIN=$1
SRC=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export WANGTILES_DATA_DIR="$SRC/media"
failures=0
passes=0

# run_app [env assignments...] -- args... : runs the program under a new Xvfb, at most 120 s;
# sets $rc, stdout in $WORK/out, stderr in $WORK/err.
run_app() {
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  set +e
  env "${envs[@]}" timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" "$@" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
}

# pixel FILE X Y -> "r,g,b"
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

size_of() { identify -format '%w %h' "$1"; }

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
