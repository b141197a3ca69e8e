#!/usr/bin/env bash
# Prints the seam figures of the sets tilegen makes, at its defaults, from every test texture
# (tests/fixtures/textures), as `tilegen --check SET --example TEXTURE` finds them: one row per
# texture, then the median and the worst of each figure. Needs a build (scripts/build.sh);
# extra arguments go to the making tilegen (e.g. --size 512).
set -euo pipefail
cd "$(dirname "$0")/.."
TILEGEN=${TILEGEN:-build/tools/tilegen/tilegen}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

printf '%-18s %8s %9s %8s %8s  %s\n' texture contrast "p95 share" "corr len" lattice verdict
rows="$WORK/rows"
: > "$rows"
for example in tests/fixtures/textures/*.png tests/fixtures/textures/*.jpg; do
  name=$(basename "$example")
  set_file="$WORK/${name%.*}.png"
  if ! "$TILEGEN" --example "$example" "$@" -o "$set_file" > /dev/null 2> "$WORK/err"; then
    printf '%-18s not made: %s\n' "$name" "$(tail -1 "$WORK/err")"
    continue
  fi
  verdict=seamless
  "$TILEGEN" --check "$set_file" --example "$example" > "$WORK/check" || verdict=SEAMS
  # "seam contrast 2.31 (...), seam p95 share 23.4 % (...)" or "seam contrast: none ..."
  contrast=$(sed -n 's/^seam contrast \([0-9.]*\) .*/\1/p' "$WORK/check")
  share=$(sed -n 's/^seam contrast .*seam p95 share \([0-9.]*\) %.*/\1/p' "$WORK/check")
  length=$(sed -n 's/^correlation length \([0-9.]*\) .*/\1/p' "$WORK/check")
  lattice=$(sed -n 's/^correlation length .*lattice peak \([-+0-9.]*\).*/\1/p' "$WORK/check")
  printf '%-18s %8s %8s%% %8s %8s  %s\n' "$name" "${contrast:-none}" "${share:-none}" "$length" "$lattice" "$verdict"
  echo "${contrast:-0} ${share:-0} $length $lattice" >> "$rows"
done

# Median and worst of each column (worst: the largest, but the smallest correlation length).
summary() {
  sort -g -k"$1" "$rows" | awk -v k="$1" '{v[NR] = $k} END {
    if (NR == 0) exit; m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s %s %s", m, v[1], v[NR] }'
}
read -r cm _ cw <<< "$(summary 1)"
read -r sm _ sw <<< "$(summary 2)"
read -r lm lw _ <<< "$(summary 3)"
read -r pm _ pw <<< "$(summary 4)"
printf '%-18s %8s %8s%% %8s %8s\n' median "$cm" "$sm" "$lm" "$pm"
printf '%-18s %8s %8s%% %8s %8s\n' worst "$cw" "$sw" "$lw" "$pw"
