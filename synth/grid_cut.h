// The seam between an old picture and a new patch laid over it, as a minimum cut on the grid of
// texels (Kwatra, Schödl, Essa, Turk and Bobick 2003, "Graphcut Textures"): each texel keeps its
// old source or takes the new one, and the cut pays what each joined pair of texels costs.
// Old seams are remembered through seam nodes, so a new patch can cover an old seam or keep it.
// Relies on Boost.Graph's Boykov-Kolmogorov max-flow; it knows nothing of images.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

// What a pair of neighbouring texels costs. `oldSeam` says whether their old sources differ.
// When they do not, `cut` is paid when one texel keeps the old source and the other takes the new.
// When they do, `oldOld` is paid when both keep theirs (the old seam), `oldNew` when the first
// keeps its own and the second takes the new, `newOld` the other way round.
struct PairCost {
  bool oldSeam = false;
  double cut = 0;
  double oldOld = 0, oldNew = 0, newOld = 0;
};

enum class Keep : std::uint8_t { kFree, kOld, kNew };

// The texels of a width x height grid that take the new source (1) or keep the old one (0), at
// the least total cost. `keep` (one per texel, row by row) pins texels to a side; `keepCost`
// (the same) is what a free texel pays for keeping its old source; `pair(x, y, horizontal)` gives
// the cost of (x, y) with its east neighbour (horizontal) or its south one.
std::vector<std::uint8_t> CutGrid(int width, int height, const std::vector<Keep>& keep,
                                  const std::vector<double>& keepCost,
                                  const std::function<PairCost(int x, int y, bool horizontal)>& pair);

}  // namespace synth
