#!/usr/bin/env bash
# Prints the figures of the sets tilegen makes, at its defaults, from every test texture
# (tests/fixtures/textures), as `tilegen --check SET --example TEXTURE` measures them: one row per
# texture (its tile size, the seam, lattice and range figures, the verdict), then the median and
# the worst of each figure. Needs a build (scripts/build.sh); extra arguments go to the making
# tilegen (e.g. --size 512).
set -euo pipefail
cd "$(dirname "$0")/.."
TILEGEN=${TILEGEN:-build/tools/tilegen/tilegen}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

columns=(tile contrast p95 corrlen lattice periodic corner lowfreq meanoff)
printf '%-18s %4s %8s %6s %8s %8s %8s %7s %8s %7s  %s\n' texture tile contrast "p95 %" "corr len" lattice \
  "period %" "corner" "low-freq" "offset" verdict
rows="$WORK/rows"
: > "$rows"
for example in tests/fixtures/textures/*.png tests/fixtures/textures/*.jpg; do
  name=$(basename "$example")
  set_file="$WORK/${name%.*}.png"
  if ! "$TILEGEN" --example "$example" "$@" -o "$set_file" > "$WORK/made" 2> "$WORK/err"; then
    printf '%-18s not made: %s\n' "$name" "$(tail -1 "$WORK/err")"
    continue
  fi
  verdict=passes
  "$TILEGEN" --check "$set_file" --example "$example" > "$WORK/check" || verdict=$(grep -o '^[A-Z]*: [a-z/0-9 -]*[a-z]' "$WORK/check" | sed 's/ [0-9.+-]*$//' | paste -sd ',' -)
  figure() { sed -n "$1" "$WORK/check" | head -1; }
  tile=$(sed -n 's/.*tiles of \([0-9]*\) texels.*/\1/p' "$WORK/made")
  contrast=$(figure 's/^seam contrast \([0-9.]*\) .*/\1/p')
  share=$(figure 's/^seam contrast .*seam p95 share \([0-9.]*\) %.*/\1/p')
  length=$(figure 's/^correlation length \([0-9.]*\) .*/\1/p')
  lattice=$(figure 's/^correlation length .*lattice peak \([-+0-9.]*\).*/\1/p')
  periodic=$(figure 's/.*periodic share \([0-9.]*\) %.*/\1/p')
  corner=$(figure 's/.*corner\/centre spread \([0-9.]*\).*/\1/p')
  low=$(figure 's/^low-frequency deviation \([0-9.]*\) .*/\1/p')
  offset=$(figure 's/.*colour mean offset \([0-9.]*\)\/255.*/\1/p')
  printf '%-18s %4s %8s %6s %8s %8s %8s %7s %8s %7s  %s\n' "$name" "$tile" "${contrast:-none}" "${share:-none}" \
    "$length" "$lattice" "$periodic" "$corner" "$low" "$offset" "$verdict"
  echo "$tile ${contrast:-0} ${share:-0} $length $lattice $periodic $corner $low $offset" >> "$rows"
done

# Median and worst of column k (worst: the largest, but the smallest where larger is better).
summary() {
  sort -g -k"$1" "$rows" | awk -v k="$1" -v low="$2" '{v[NR] = $k} END {
    if (NR == 0) exit; m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s %s", m, (low ? v[1] : v[NR]) }'
}
medians=() worsts=()
lower_is_worse=(0 0 0 1 0 0 1 1 0)  # correlation length, corner/centre spread, low-frequency deviation
for k in $(seq 1 ${#columns[@]}); do
  read -r m w <<< "$(summary "$k" "${lower_is_worse[$((k - 1))]}")"
  medians+=("$m")
  worsts+=("$w")
done
printf '%-18s %4s %8s %6s %8s %8s %8s %7s %8s %7s\n' median "${medians[@]}"
printf '%-18s %4s %8s %6s %8s %8s %8s %7s %8s %7s\n' worst "${worsts[@]}"
