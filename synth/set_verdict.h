// Every figure of a tile set of any kind, measured on its pixels laid out as its own kind (with the
// example it was made from when there is one), and the verdict on them: the one measurement that
// tilegen prints for a set it has just made and for a set it checks. Relies on the step check, the layout figures and the
// seam figures; it reads no files and prints nothing.
#pragma once
#include <string>
#include <vector>
#include "image/image.h"
#include "synth/layout_figures.h"
#include "synth/seam_figures.h"
#include "synth/tile_check.h"

namespace synth {

// A set's lattice shows when the layout repeats at the tile's period (lattice peak above 0.25 or
// periodic share above 25 %) or one picture stands at every cell corner (corner/centre spread
// below 0.2). Sets whose grid is seen by eye measured 0.03 to 0.07 corner/centre spread and up
// to 0.34 and 33 %; sets in which no grid is seen measure 0.4 or more, and at most 0.17 and 19 %.
inline constexpr double kMaxLatticePeak = 0.25;
inline constexpr double kMaxPeriodicShare = 0.25;
inline constexpr double kMinCornerSpread = 0.2;

struct SetFigures {
  Tiling tiling = Tiling::Edge;  // the kind the set was measured as
  SeamReport steps;         // border steps of every legal pair against the steps inside tiles
  bool laidOut = false;     // the layout figures were measured (tiles of at least 8 texels)
  LayoutFigures layout;
  bool seamsMeasured = false;  // the seam figures were measured (needs the example)
  std::string seamsNote;       // why not, when they were not
  SeamFigures seams;
};

// The figures of `set` as a set of `tiling`'s kind (sides multiples of its tiles per side, at
// least twice that); `example` may be null. False with `error` set when the set's size does not
// allow them.
bool MeasureSet(const gfx::Image& set, const gfx::Image* example, SetFigures* out, std::string* error,
                Tiling tiling = Tiling::Edge);

// What fails the set, one line per figure past its bound, naming the figure; empty when it passes.
std::vector<std::string> SetFailures(const SetFigures& f);

}  // namespace synth
