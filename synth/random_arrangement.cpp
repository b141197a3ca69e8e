// A random edge map read as the lookup reads it: the map's two channels hold the vertical and the
// horizontal edges' colours, a channel of 128 or more being colour 1.
#include "synth/random_arrangement.h"

#include <array>
#include <random>
#include "synth/tile_layout.h"

namespace synth {

std::vector<int> RandomArrangement(int side, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::array<unsigned, 2>> map(std::size_t(side) * std::size_t(side));
  for (auto& texel : map) texel = {unsigned(rng() & 0xFF), unsigned(rng() & 0xFF)};
  auto edge = [&](int i, int j, int channel) {
    return int(map[std::size_t(((j + side) % side) * side + (i + side) % side)][std::size_t(channel)] >= 128);
  };
  std::vector<int> cells(map.size());
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int c = kTileColumn[edge(i, j, 0)][edge(i + 1, j, 0)], r = kTileRow[edge(i, j, 1)][edge(i, j + 1, 1)];
      cells[std::size_t(j * side + i)] = c + 4 * r;
    }
  return cells;
}

}  // namespace synth
