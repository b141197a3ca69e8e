#!/usr/bin/env bash
# Tile sets a careful user or an attacker may hand the program: headers that lie, paths that are
# no regular file, the largest images accepted and large bad files. Each bad one ends with exit 8
# and its reason (the path named once), at once; resident memory stays under 128 MiB for a bad
# file (512 MiB for one of 96 MiB, which is read whole) and under 512 MiB for the largest accepted
# ones, on both devices and in every texture mode (figures printed).
# A fourth argument runs one part (tests/CMakeLists.txt makes a test of each, to run side by side):
# "bad_files", or one accepted image on one device, as "largest.forceref"; without it, all of them.
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
part=${4:-all}
case $part in
  all | bad_files | largest.force[hr][ae][lf] | stretched.force[hr][ae][lf] | one_bit_wide.force[hr][ae][lf]) ;;
  *) echo "tile_set_files: no part $part" >&2; exit 2 ;;
esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }

# make_bmp KIND FILE: the files, written field by field.
make_bmp() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
def bmp(path, w, h, bits, palette=0, fill=b'\0', header=40, pixels=None, last=None, size=None):
    if header == 12:
        info = struct.pack('<IHHHH', 12, w, h, 1, bits)
        pal = b''.join(bytes([i * 255 // max(1, palette - 1)] * 3) for i in range(palette))
    else:
        info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, 0, 2835, 2835, 0, 0)
        pal = b''.join(bytes([i * 255 // max(1, palette - 1)] * 3 + [0]) for i in range(palette))
    offset = 14 + len(info) + len(pal)
    n = (w * bits + 31) // 32 * 4 * abs(h) if pixels is None else pixels
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + n, 0, 0, offset) + info + pal)
        chunk = (fill * (1 << 20))[:1 << 20]
        left = n
        while left > 0:
            f.write(chunk[:min(left, len(chunk))])
            left -= len(chunk)
        if last is not None:
            f.seek(offset + n - 1)
            f.write(last)
        if size is not None:
            f.truncate(size)
kind, path = sys.argv[1], sys.argv[2]
if kind == 'zero_width': bmp(path, 0, 64, 24)
elif kind == 'core_32768': bmp(path, 32768, 32768, 24, header=12, pixels=0)   # 26 bytes
elif kind == 'one_bit_16384': bmp(path, 16384, 16384, 1, palette=2, fill=b'\x55')  # 32 MiB
elif kind == 'bad_palette_96m':  # 96 MiB, the last texel's index beyond its palette
    bmp(path, 4096, 4096, 8, palette=16, fill=b'\x03', last=b'\xc8', size=96 << 20)
elif kind == 'largest': bmp(path, 4096, 4096, 32, fill=b'\x40\x80\xc0\xff')  # 64 MiB
elif kind == 'stretched': bmp(path, 2049, 2049, 24, fill=b'\x80')   # to 4096 x 4096
elif kind == 'one_bit_wide': bmp(path, 16384, 1024, 1, palette=2, fill=b'\xff')  # 2 MiB, 16 M texels
PY
}

# run_in DIR [args...]: the program in DIR (its wang.bmp is the first place searched), at most
# 120 s; sets $rc and $rss_mib (peak resident memory), stderr in $WORK/err.
run_in() {
  local dir=$1
  shift
  private_display
  set +e
  (cd "$dir" && env DISPLAY="$APP_DISPLAY" WANGTILES_DATA_DIR=/nonexistent timeout 120 python3 -c '
import resource, subprocess, sys
code = subprocess.call(sys.argv[2:])
open(sys.argv[1], "w").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024))
sys.exit(code if code >= 0 else 128 - code)' "$WORK/rss" "$BIN" quitafterframe:2 noerrormsgboxes "$@" >"$WORK/out" 2>"$WORK/err")
  rc=$?
  set -e
  rss_mib=$(cat "$WORK/rss" 2>/dev/null || echo 99999)
}

# Memory figures are not checked in sanitizer builds, whose shadow memory counts as resident.
memory_checked() { [ -z "${WANGTILES_SANITIZED:-}" ]; }

case_dir() { mkdir -p "$WORK/$1" && echo "$WORK/$1"; }

# Bad files and paths: exit 8, the reason after the path, the path once, nothing left running.
declare -A reasons=(
  [zero_width]="a side below 1"
  [core_32768]="larger than 16384 texels a side"
  [one_bit_16384]="more than 16777216 texels"
  [bad_palette_96m]="beyond its palette of 16"
  [fifo]="a pipe, not a regular file"
  [dev_zero]="a device, not a regular file"
  [proc_mem]="cannot read"
)
for kind in zero_width core_32768 one_bit_16384 bad_palette_96m fifo dev_zero proc_mem; do
  wanted bad_files || break
  dir=$(case_dir "$kind")
  case $kind in
    fifo) mkfifo "$dir/wang.bmp" ;;
    dev_zero) ln -s /dev/zero "$dir/wang.bmp" ;;
    proc_mem) ln -s /proc/self/mem "$dir/wang.bmp" ;;
    *) make_bmp "$kind" "$dir/wang.bmp" ;;
  esac
  run_in "$dir"
  echo "$kind: exit $rc, peak resident $rss_mib MiB"
  check "$kind exits 8" eq "$rc" 8
  check "$kind gives its reason after the path" grep -qF -- "wangtiles: $dir/wang.bmp: " "$WORK/err"
  check "$kind gives its reason" contains "$WORK/err" "${reasons[$kind]}"
  check "$kind names the path once" eq "$(grep -o "$dir/wang.bmp" "$WORK/err" | wc -l)" 1
  check "$kind: failed creating device objects" contains "$WORK/err" "Failed creating graphics device objects."
  if memory_checked; then
    limit=128
    [ "$kind" = bad_palette_96m ] && limit=512
    check "$kind stays under $limit MiB resident" test "$rss_mib" -lt "$limit"
  fi
done

# The largest images accepted, as stored, stretched to it and as a 1-bit file, on both devices and
# in every texture mode (each mode's own textures made at start; the sanitizer build, slower and
# not measured, tries the exact mode only).
declare -A colours=([largest]="192,128,64" [stretched]="128,128,128" [one_bit_wide]="255,255,255")
modes="exact filtered repeat hex stochastic filtered+stochastic"  # the last one split (compare:)
memory_checked || modes=exact
for kind in largest stretched one_bit_wide; do
  wanted "$kind.forcehal" || wanted "$kind.forceref" || continue
  dir=$(case_dir "$kind")
  make_bmp "$kind" "$dir/wang.bmp"
  for device in forcehal forceref; do
    wanted "$kind.$device" || continue
    for mode in $modes; do
      what="$kind ($device, $mode)"
      options=("mode:${mode%+*}")
      [ "$mode" = "${mode#*+}" ] || options+=("compare:${mode#*+}")
      run_in "$dir" "$device" "${options[@]}" "screenshot:$WORK/$kind-$device.png"
      echo "$what: exit $rc, peak resident $rss_mib MiB"
      check "$what exits 0" eq "$rc" 0
      if [ "$mode" = exact ]; then
        check "$what draws the plane" eq "$(pixel "$WORK/$kind-$device.png" 320 250)" "${colours[$kind]}"
      fi
      if memory_checked; then check "$what stays under 512 MiB resident" test "$rss_mib" -lt 512; fi
    done
  done
  rm -f "$dir/wang.bmp"
done

finish
