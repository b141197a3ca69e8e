# Drives the real program with real X input: one private Xvfb server per script, the program's
# window found by its title, mouse and keys through xdotool (XTEST), grabs of the window's pixels.
# Relies on common.bash being sourced first ($BIN, $WORK, check); knows nothing of the program's code.

IA_XVFB_PID=
IA_APP_PID=

# Stops what this file started, then does what common.bash's exit trap did.
_ia_previous_exit=$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")
_ia_cleanup() {
  if [ -n "$IA_APP_PID" ]; then kill "$IA_APP_PID" 2>/dev/null || true; fi
  if [ -n "$IA_XVFB_PID" ]; then kill "$IA_XVFB_PID" 2>/dev/null && wait "$IA_XVFB_PID" 2>/dev/null || true; fi
  eval "$_ia_previous_exit"
}
trap _ia_cleanup EXIT

# start_display: a new Xvfb on a display number it picks itself (safe when scripts run in parallel).
start_display() {
  local fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  IA_XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$number"
}

# start_app args... : starts the program on our display with a stable clock and waits for its
# window; sets WID and the client area's screen position and size WX WY WW WH.
start_app() {
  "$BIN" constantframetime noerrormsgboxes "$@" >"$WORK/out" 2>"$WORK/err" &
  IA_APP_PID=$!
  local i
  WID=
  for i in $(seq 400); do
    WID=$(xdotool search --onlyvisible --name '^main$' 2>/dev/null | head -n 1) || true
    [ -n "$WID" ] || ! kill -0 "$IA_APP_PID" 2>/dev/null && break
    sleep 0.05
  done
  [ -n "$WID" ] || { echo "no window 'main' appeared" >&2; cat "$WORK/err" >&2; exit 1; }
  read_geometry
  # The first frames: wait until the picture holds still.
  settle first
}

# read_geometry: the window's client area on the screen (no window manager: no frame around it).
read_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

# wait_app: waits (at most 20 s) for the program to end; sets $rc (124 when it did not end).
wait_app() {
  local i
  for i in $(seq 200); do kill -0 "$IA_APP_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$IA_APP_PID" 2>/dev/null; then
    kill "$IA_APP_PID"; wait "$IA_APP_PID" 2>/dev/null || true; rc=124
  else
    set +e; wait "$IA_APP_PID"; rc=$?; set -e
  fi
  IA_APP_PID=
}

# grab NAME: the window's client area as it is on the screen now -> $WORK/NAME.png
grab() {
  import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$WORK/$1.png"
}

# settle NAME: grabs until two grabs in a row agree; keeps the last as NAME. The grabs stand
# 0.15 s apart, so that on a busy machine the program has had time to take the input and draw
# (two grabs a few milliseconds apart can both show the frame from before it). The frame rate in
# the first line changes about once a second, which costs one more grab at most.
settle() {
  local name=$1 i
  sleep 0.05
  grab "$name"
  for i in $(seq 40); do
    sleep 0.15
    mv "$WORK/$name.png" "$WORK/_previous.png"
    grab "$name"
    [ "$(differing _previous "$name")" = 0 ] && return 0
  done
  echo "  the picture did not hold still for $name" >&2
}

# differing A B [WxH+X+Y] : how many pixels of grabs A and B differ, inside the rectangle if given.
differing() {
  if [ $# -ge 3 ]; then
    convert "$WORK/$1.png" -crop "$3" +repage "$WORK/_a.png"
    convert "$WORK/$2.png" -crop "$3" +repage "$WORK/_b.png"
    compare -metric AE "$WORK/_a.png" "$WORK/_b.png" null: 2>&1 || true
  else
    compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true
  fi
}

# not_background NAME [WxH+X+Y] : how many pixels differ from the background colour.
BACKGROUND="rgb(45,50,170)"
not_background() {
  local crop=()
  [ $# -ge 2 ] && crop=(-crop "$2" +repage)
  # Black texels of the plane first become near-black, so that only the background turns black.
  convert "$WORK/$1.png" "${crop[@]}" -fill '#010101' -opaque black -fill black -opaque "$BACKGROUND" \
    -fill white +opaque black \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

# count_near NAME WxH+X+Y COLOUR [FUZZ] : how many pixels in the rectangle lie near the colour.
count_near() {
  convert "$WORK/$1.png" -crop "$2" +repage -fuzz "${4:-20%}" -fill black +opaque "$3" \
    -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:
}

# detail NAME WxH+X+Y : mean brightness step between horizontal neighbours (0..255); fine
# texture gives large steps, a texture stretched over many pixels small ones.
detail() {
  local w=${2%%x*}
  convert "$WORK/$1.png" -crop "$2" +repage -colorspace gray \( +clone -roll +1+0 \) \
    -compose difference -composite -crop "$((w - 1))x10000+1+0" +repage -format '%[fx:int(mean*255+0.5)]' info:
}

# wait_until TEST... : runs the test every 0.05 s until it passes, at most 10 s.
wait_until() {
  local i
  for i in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  echo "  still not so after 10 s: $*" >&2
  return 1
}

# wait_for NAME TEST... : grabs NAME until the test (given the grab's name last) passes, at most 10 s.
wait_for() {
  local name=$1 i; shift
  for i in $(seq 200); do
    grab "$name"
    "$@" "$name" && return 0
    sleep 0.05
  done
  echo "  the grab $name never passed: $*" >&2
  return 1
}

# The device settings dialog over a 640 x 480 client area: its panel's colour covers most of it.
DIALOG_COLOUR="rgb(0,63,63)"
dialog_shown() { [ "$(count_near "$1" 640x480+0+0 "$DIALOG_COLOUR" 2%)" -gt 100000 ]; }
dialog_hidden() { ! dialog_shown "$1"; }

# window_at "X,Y WxH" : the window's client area stands there now (read_geometry sets it).
window_at() { read_geometry; [ "$WX,$WY ${WW}x$WH" = "$1" ]; }

# Input at client coordinates: the pointer moves there first, so keys go to the window too
# (no window manager: the keyboard focus follows the pointer).
point() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
press() { point "$1" "$2"; xdotool mousedown "${3:-1}"; }
release() { xdotool mouseup "${1:-1}"; }
# drag_to X Y [steps] : moves the pointer there from where it is, in steps, as a hand would.
drag_to() {
  local steps=${3:-10} i x0 y0
  eval "$(xdotool getmouselocation --shell)"
  x0=$((X - WX)) y0=$((Y - WY))
  for i in $(seq "$steps"); do
    point $((x0 + ($1 - x0) * i / steps)) $((y0 + ($2 - y0) * i / steps))
    sleep 0.005
  done
}
press_key() { xdotool key "$@"; }

# close_window: what a window manager sends when the user closes the window (WM_DELETE_WINDOW).
close_window() {
  python3 - "$WID" <<'PYTHON'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32)  # 33: ClientMessage
event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PYTHON
}
