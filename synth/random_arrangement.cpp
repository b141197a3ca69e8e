// A random map read as the lookup reads it: for the edge kinds the map's two channels hold the
// vertical and the horizontal edges' colours, for corner tiles its first channel the corners'.
#include "synth/random_arrangement.h"

#include <array>
#include <random>

namespace synth {

std::vector<int> RandomArrangement(int side, std::uint32_t seed, Tiling tiling) {
  std::mt19937 rng(seed);
  std::vector<std::array<unsigned, 2>> map(std::size_t(side) * std::size_t(side));
  for (auto& texel : map) texel = {unsigned(rng() & 0xFF), unsigned(rng() & 0xFF)};
  const int colours = ColourCount(tiling), n = TilesPerSide(tiling);
  auto colour = [&](int i, int j, int channel) {
    const unsigned byte = map[std::size_t(((j + side) % side) * side + (i + side) % side)][std::size_t(channel)];
    return colours == 2 ? int(byte >= 128) : int(byte * unsigned(colours) / 256u);
  };
  std::vector<int> cells(map.size());
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      TilePlace p;
      if (tiling == Tiling::Corner)
        p = CornerTile(colour(i, j, 0), colour(i + 1, j, 0), colour(i, j + 1, 0), colour(i + 1, j + 1, 0));
      else
        p = EdgeTile(tiling, colour(i, j, 0), colour(i + 1, j, 0), colour(i, j, 1), colour(i, j + 1, 1));
      cells[std::size_t(j * side + i)] = p.column + n * p.row;
    }
  return cells;
}

}  // namespace synth
