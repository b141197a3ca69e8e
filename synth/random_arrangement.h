// The tiles the lookup places for a random map: which tile of a set of any kind (synth/tilings.h)
// each cell of a square map shows. The layout figures and the seam figures measure a set laid out
// this way. Relies on the kinds' packing tables; it draws nothing.
#pragma once
#include <cstdint>
#include <vector>
#include "synth/tilings.h"

namespace synth {

// For a side x side map of random colours (wrapping at its sides, as the lookup reads it), the
// tile of each cell, row by row: its column in the set plus its row times the kind's tiles per
// side. Each map texel holds two random bytes: for the edge kinds the colours of the cell's west
// and north edges (two colours: 128 and above is 1; three: byte * 3 / 256), for corner tiles the
// first byte is the colour of the cell's north-west corner (128 and above is 1). The same seed
// gives the same map, whatever the kind.
std::vector<int> RandomArrangement(int side, std::uint32_t seed, Tiling tiling = Tiling::Edge);

}  // namespace synth
