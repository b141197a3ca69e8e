#!/usr/bin/env bash
# What photographs cost in memory. Files refused from their headers (a small PNG or JPEG that
# declares 4096 x 4096, a large file of another kind, a header beyond the limits before 60 MiB of
# data) are refused before their pixels or their whole file are held: under 128 MiB resident,
# the program's own included, through example:, tileset: and tilegen --example (a 68-byte PNG
# took 162 MiB, a 90 MiB file 164 MiB). example: on 4096 x 4096 photographs of fine grain, PNG
# and JPEG, the largest accepted, stays under 512 MiB (it took 632 MiB: the synthesis held its
# own float copy of the colours and a copy of the example at its own scale), and so does one whose
# structures need the largest tiles (it took 660 MiB: its tiles' graph cuts, made side by side,
# took up to 256 MB beside the example's own planes; now the two share one budget).
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
TILEGEN=$3/tools/tilegen/tilegen

# peak COMMAND...: runs it (at most 120 s); sets $rc and $rss_mib, its peak resident memory.
peak() {
  set +e
  timeout 120 python3 -c '
import resource, subprocess, sys
code = subprocess.call(sys.argv[2:])
open(sys.argv[1], "w").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024))
sys.exit(code if code >= 0 else 128 - code)' "$WORK/rss" "$@" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
  rss_mib=$(cat "$WORK/rss" 2>/dev/null || echo 99999)
}
lacks() { ! grep -qF -- "$2" "$1"; }
# Memory figures are not checked in sanitizer builds, whose shadow memory counts as resident.
memory_checked() { [ -z "${WANGTILES_SANITIZED:-}" ]; }

python3 - "$WORK" <<'PY'
import struct, sys, zlib
work = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
def png_header(w, h):
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
# 68 bytes that claim 4096 x 4096 RGBA: a header, a little image data, the end.
open(work + '/small_4096.png', 'wb').write(png_header(4096, 4096) + chunk(b'IDAT', zlib.compress(b'\0' * 10)) + chunk(b'IEND', b''))
# A header beyond the limits, then 60 MiB.
open(work + '/over_limit.png', 'wb').write(png_header(8192, 8192) + chunk(b'IDAT', b'\x5a' * (60 << 20)))
# 90 MiB of something else.
open(work + '/other.png', 'wb').write(b'\x5a' * (90 << 20))
PY
# JPEG headers (to the first scan) of a 64 x 64 file that declare 4096 x 4096, and no scan data.
convert -size 64x64 gradient:red-blue -quality 90 "$WORK/small.jpg"
python3 - "$WORK/small.jpg" "$WORK/small_4096.jpg" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
sof = b.index(b'\xff\xc0')
b[sof + 5:sof + 9] = (4096).to_bytes(2, 'big') * 2
sos = b.index(b'\xff\xda')
open(sys.argv[2], 'wb').write(bytes(b[:sos + 2 + int.from_bytes(b[sos + 2:sos + 4], 'big')]))
PY

declare -A reasons=(
  [small_4096.png]="cannot hold the 4096 x 4096 picture its header declares"
  [small_4096.jpg]="cannot hold the 4096 x 4096 picture its header declares"
  [over_limit.png]="once its sides are rounded up to powers of two"
  [other.png]="not a PNG, JPEG or BMP file"
)
private_display
for file in small_4096.png small_4096.jpg over_limit.png other.png; do
  path=$WORK/$file
  peak env DISPLAY="$APP_DISPLAY" "$BIN" "example:$path" quitafterframe:1 noerrormsgboxes
  echo "example:$file: exit $rc, peak resident $rss_mib MiB"
  check "example:$file: exit 0, the usual set" eq "$rc" 0
  check "example:$file: told why" contains "$WORK/err" "${reasons[$file]}"
  if memory_checked; then check "example:$file stays under 128 MiB" test "$rss_mib" -lt 128; fi

  peak env DISPLAY="$APP_DISPLAY" "$BIN" "tileset:$path" quitafterframe:1 noerrormsgboxes
  echo "tileset:$file: exit $rc, peak resident $rss_mib MiB"
  check "tileset:$file: exit 8" eq "$rc" 8
  check "tileset:$file: told why" contains "$WORK/err" "${reasons[$file]}"
  if memory_checked; then check "tileset:$file stays under 128 MiB" test "$rss_mib" -lt 128; fi

  peak "$TILEGEN" --example "$path" -o "$WORK/made.bmp"
  echo "tilegen --example $file: exit $rc, peak resident $rss_mib MiB"
  check "tilegen --example $file: exit 2" eq "$rc" 2
  check "tilegen --example $file: told why" contains "$WORK/err" "${reasons[$file]}"
  if memory_checked; then check "tilegen --example $file stays under 128 MiB" test "$rss_mib" -lt 128; fi
done

# Photographs of 4096 x 4096 made into tile sets at start-up: grain, and large structures.
convert "$SRC/tests/fixtures/textures/granite.png" -resize 4096x4096! "$WORK/granite_4096.png"
convert "$WORK/granite_4096.png" -quality 92 "$WORK/granite_4096.jpg"
convert "$SRC/tests/fixtures/textures/grass_blades.png" -resize 4096x4096! "$WORK/grass_blades_4096.png"
for file in granite_4096.png granite_4096.jpg grass_blades_4096.png; do
  peak env DISPLAY="$APP_DISPLAY" "$BIN" "example:$WORK/$file" quitafterframe:1 noerrormsgboxes
  echo "example:$file (4096 x 4096): exit $rc, peak resident $rss_mib MiB"
  check "example:$file: exit 0" eq "$rc" 0
  check "example:$file: the set was made" lacks "$WORK/err" "cannot make tiles"
  if memory_checked; then check "example:$file stays under 512 MiB" test "$rss_mib" -lt 512; fi
done
finish
