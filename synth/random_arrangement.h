// The tiles the lookup places for a random edge map: which tile of a 4 x 4 set each cell of a square
// map shows. The layout figures and the seam figures measure a set laid out this way.
// Relies on the lookup's tables (synth/tile_layout.h); it draws nothing.
#pragma once
#include <cstdint>
#include <vector>

namespace synth {

// For a side x side map of random edge colours (wrapping at its sides, as the lookup reads it),
// the tile of each cell, row by row: its column in the set plus 4 times its row. The same seed
// gives the same map.
std::vector<int> RandomArrangement(int side, std::uint32_t seed);

}  // namespace synth
