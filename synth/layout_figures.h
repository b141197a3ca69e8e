// Figures of how a tile set of any kind looks when laid out: the lookup's arrangement of a random
// 64 x 64 map at one texel per pixel, measured on luminance. Tells a faint grid, a repeating
// pattern and one picture at every cell corner; with the example, whether detail and colour were
// kept. Relies on the kinds' packing tables (synth/tilings.h); it reads no files.
#pragma once
#include "image/image.h"
#include "synth/tilings.h"

namespace synth {

struct LayoutFigures {
  double borderInner = 0;     // mean step across cell borders over the mean step inside cells
  double periodicShare = 0;   // variance of the average cell over the variance of the layout
  // Corner/centre spread: how much the 12 x 12 blocks centred on the map's cell corners differ
  // from one corner to the next, over the same for blocks centred on the cells (1.0: corners as
  // varied as the middles; near 0: one picture at every corner).
  double cornerSpread = 0;
  // With an example (else 0): mean step of the layout over the example's, and the largest
  // difference of a channel's mean and of its standard deviation, in units of 1/255.
  double detailRatio = 0;
  double meanOffset = 0, spreadOffset = 0;
};

// The figures of a set of `tiling`'s kind (sides multiples of its tiles per side, tiles of at
// least 8 texels, else all 0); `example` may be null.
LayoutFigures MeasureLayout(const gfx::Image& tileSet, const gfx::Image* example, Tiling tiling = Tiling::Edge);

// Seams show when the border steps are far from the inner steps.
inline bool SeamsShow(const LayoutFigures& f) { return f.borderInner < 0.8 || f.borderInner > 1.25; }

}  // namespace synth
