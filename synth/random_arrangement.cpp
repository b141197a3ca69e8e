// A random map read as the lookup reads it: for the edge kinds the map's two channels hold the
// vertical and the horizontal edges' colours, for corner tiles its first channel the corners'.
// The cell's tile is the lookup's own choice (KindTileOfCell).
#include "synth/random_arrangement.h"

#include <random>
#include "synth/wang_lookup.h"

namespace synth {

std::vector<int> RandomArrangement(int side, std::uint32_t seed, Tiling tiling) {
  std::mt19937 rng(seed);
  gfx::Image map(side, side);
  for (std::uint32_t& texel : map.texels) {
    const unsigned first = unsigned(rng() & 0xFF), second = unsigned(rng() & 0xFF);
    texel = gfx::PackArgb(0, first, second, 0);
  }
  const int n = TilesPerSide(tiling);
  std::vector<int> cells(map.texels.size());
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const TilePlace p = KindTileOfCell(map, tiling, i, j);
      cells[std::size_t(j * side + i)] = p.column + n * p.row;
    }
  return cells;
}

}  // namespace synth
