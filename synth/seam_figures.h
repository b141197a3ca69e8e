// Figures of the seams a synthesis left in a tile set of any kind (synth/tilings.h), measured where
// they lie: on the lookup's layout of a random map at one texel per pixel, against the example the
// set was made from.
// The joined pairs come from the set's source map, or, with only the example, from the colour pairs
// that never stand side by side in it. Relies on gfx::Image and synth/source_map.h; reads no files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "image/image.h"
#include "synth/source_map.h"
#include "synth/tilings.h"

namespace synth {

// A set fails when its seams show: seam contrast above 1.5 or seam p95 share above 15 %.
inline constexpr double kMaxSeamContrast = 1.5;
inline constexpr double kMaxSeamP95Share = 0.15;

struct SeamFigures {
  long pairs = 0;        // neighbouring texel pairs of the layout (east and south, wrapping)
  long joinedPairs = 0;  // of those, the pairs the synthesis joined
  // Mean luminance step across the joined pairs over the mean step between neighbouring texels of
  // the example: 1.0 where the seams cannot be seen. 0 when no pair was joined.
  double seamContrast = 0;
  // The share of joined pairs whose step exceeds the example's 95th-percentile step: 0.05 where
  // the seams cannot be seen. 0 when no pair was joined.
  double seamP95Share = 0;
  // The sum of the positive luminance autocorrelation over lags 1 to half a tile, x and y
  // averaged, in texels: the example's own, and the layout's over it (below 1: structures cut short).
  double exampleCorrelationLength = 0;
  double correlationLength = 0;
  // The autocorrelation at a lag of one tile (x and y averaged), layout minus example: above 0 the
  // layout repeats at the tile's period. Where the example is no larger than a tile, its own
  // autocorrelation at that lag counts as 0.
  double latticePeak = 0;
  // The luminance's standard deviation after a box blur of radius 16 (33 x 33 texels), layout
  // over example: below 1 the layout has lost the example's large-scale variation. The example's
  // is taken where the whole box lies inside it, the layout's wrapping; 0 when the example is
  // smaller than the box.
  double lowFrequencyDeviation = 0;
};

// The lookup's arrangement of a random map, one texel per pixel: a square of cells x cells tiles,
// and for each of its texels (row by row) the index of the tile-set texel it shows.
struct SeamLayout {
  int width = 0, height = 0;            // in texels
  int tileWidth = 0, tileHeight = 0;    // a tile's size in texels
  std::vector<std::int32_t> texel;      // width * height indices into the tile set's texels
};

// The layout of a set of `tiling`'s kind whose sides are multiples of its tiles per side with tiles
// of at least 8 texels: enough cells for about 1024 texels a side (4 to 16 cells). Empty for a set
// too small or of another size.
SeamLayout LayOut(const gfx::Image& tileSet, Tiling tiling = Tiling::Edge);

// Which neighbouring pairs of the layout were joined: per layout texel, bit 0 for the pair with its
// east neighbour, bit 1 for the pair with its south neighbour (wrapping at the layout's sides).
// From the source map: joined when the two sources are not neighbours in the same direction in the
// example, or either is unknown.
std::vector<std::uint8_t> JoinedBySources(const SeamLayout& layout, const SourceMap& sources);
// With only the example: joined when the two colours (red, green and blue exactly) never stand side
// by side in that direction anywhere in it.
std::vector<std::uint8_t> JoinedByColours(const SeamLayout& layout, const gfx::Image& tileSet,
                                          const gfx::Image& example);

// The figures of a set from its source map (sources in `example` as the synthesis took it). False
// with `error` set when the set is too small for a layout, the source map is not the set's size or
// the example is smaller than 2 x 2.
bool MeasureSeams(const gfx::Image& tileSet, const SourceMap& sources, const gfx::Image& example, SeamFigures* out,
                  std::string* error, Tiling tiling = Tiling::Edge);
// The same with only the example: the joined pairs are found from its colours.
bool FindSeams(const gfx::Image& tileSet, const gfx::Image& example, SeamFigures* out, std::string* error,
               Tiling tiling = Tiling::Edge);

}  // namespace synth
