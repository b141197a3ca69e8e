// The set's figures from its pixels: the joined pairs of the seam figures are found from the
// example's colours, so a set is measured the same whether it was just made or read from a file.
#include "synth/set_verdict.h"

#include <cstdio>

namespace synth {
namespace {

std::string Format(const char* format, double a, double b) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b);
  return line;
}

}  // namespace

bool MeasureSet(const gfx::Image& set, const gfx::Image* example, SetFigures* out, std::string* error,
                Tiling tiling) {
  SetFigures f;
  f.tiling = tiling;
  if (!CheckTileSet(set, &f.steps, error, tiling)) return false;
  f.laidOut = set.width >= 8 * TilesPerSide(tiling) && set.height >= 8 * TilesPerSide(tiling);
  if (f.laidOut) f.layout = MeasureLayout(set, example, tiling);
  if (!example) {
    f.seamsNote = "they need --example, the image the set was made from";
  } else {
    std::string why;
    f.seamsMeasured = FindSeams(set, *example, &f.seams, &why, tiling);
    if (!f.seamsMeasured) f.seamsNote = why;
  }
  *out = std::move(f);
  return true;
}

std::vector<std::string> SetFailures(const SetFigures& f) {
  std::vector<std::string> failures;
  if (!f.steps.seamless) {
    // The new kinds' line also names the tile and the rule its border breaks.
    std::string line = "SEAMS: borders are rougher than the tiles' insides";
    if (f.tiling != Tiling::Edge && !f.steps.brokenRule.empty()) line += ": " + f.steps.brokenRule;
    failures.push_back(line);
  }
  if (f.laidOut) {
    if (SeamsShow(f.layout))
      failures.push_back(Format("SEAMS: border/inner %.3f is outside 0.8 to 1.25", f.layout.borderInner, 0));
    if (f.layout.periodicShare > kMaxPeriodicShare)
      failures.push_back(Format("LATTICE: periodic share %.1f %% is above %.0f %%", 100 * f.layout.periodicShare,
                                100 * kMaxPeriodicShare));
    if (f.layout.cornerSpread < kMinCornerSpread)
      failures.push_back(Format("LATTICE: corner/centre spread %.2f is below %.2f", f.layout.cornerSpread,
                                kMinCornerSpread));
  }
  if (f.seamsMeasured) {
    if (f.seams.seamContrast > kMaxSeamContrast)
      failures.push_back(Format("SEAMS: seam contrast %.2f is above %.1f", f.seams.seamContrast, kMaxSeamContrast));
    if (f.seams.seamP95Share > kMaxSeamP95Share)
      failures.push_back(Format("SEAMS: seam p95 share %.1f %% is above %.0f %%", 100 * f.seams.seamP95Share,
                                100 * kMaxSeamP95Share));
    if (f.seams.latticePeak > kMaxLatticePeak)
      failures.push_back(Format("LATTICE: lattice peak %+.3f is above %.2f", f.seams.latticePeak, kMaxLatticePeak));
  }
  return failures;
}

}  // namespace synth
