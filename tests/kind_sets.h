// Small corner and three-colour tile sets for the tests, made in memory: every tile painted from
// its own corner or edge colours, so that the packed image is a valid tiling of its kind (colours
// continuous across every legal border) and a tile read from the wrong place shows; and the
// application's state set to show such a set as a made one.
#pragma once
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>
#include "image/image.h"
#include "image/image_load.h"
#include "src/app_state.h"
#include "src/example_tile_set.h"
#include "synth/tilings.h"

namespace test {

// A set of `tiling`'s kind with tiles of `side` texels. Red and green follow the colours (a
// corner tile blends its four corners' colours bilinearly; an edge tile takes the colours of its
// edges, fading to grey at the corners); blue is a bump inside each tile whose height tells the
// tiles apart, flat to 0 towards every border, with a fine checker in its middle.
inline gfx::Image MakeKindTileSet(synth::Tiling tiling, int side) {
  const int n = synth::TilesPerSide(tiling);
  constexpr float kLevels[3] = {40.0f, 150.0f, 240.0f};
  gfx::Image set(n * side, n * side);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const float fx = (float(x) + 0.5f) / float(side), fy = (float(y) + 0.5f) / float(side);
          float red = 0, green = 0;
          if (tiling == synth::Tiling::Corner) {
            const synth::TileCorners k = synth::CornersOfTile(c, r);
            auto blend = [&](int shift) {
              auto v = [&](int colour) { return kLevels[(colour + shift) % 3]; };
              return (v(k.nw) * (1 - fx) + v(k.ne) * fx) * (1 - fy) + (v(k.sw) * (1 - fx) + v(k.se) * fx) * fy;
            };
            red = blend(0);
            green = blend(1);
          } else {
            // Each edge's colour fades in from the corners (where every tile is grey) towards the
            // edge's middle and out towards the tile's middle.
            const synth::TileEdges e = synth::EdgesOfTile(tiling, c, r);
            const float across = std::sin(3.14159265f * fy), along = std::sin(3.14159265f * fx);
            const std::pair<int, float> parts[4] = {{e.west, std::max(0.0f, 1 - 2 * fx) * across},
                                                    {e.east, std::max(0.0f, 2 * fx - 1) * across},
                                                    {e.north, std::max(0.0f, 1 - 2 * fy) * along},
                                                    {e.south, std::max(0.0f, 2 * fy - 1) * along}};
            red = green = 128;
            for (const auto& [colour, weight] : parts) {
              red += 0.5f * (kLevels[colour] - 128) * weight;
              green += 0.5f * (kLevels[(colour + 2) % 3] - 128) * weight;
            }
          }
          const float sx = std::sin(3.14159265f * fx), sy = std::sin(3.14159265f * fy);
          float bump = float(10 + 3 * ((c * 7 + r * 5) % 16)) * sx * sx * sy * sy;
          // Fine detail in the middle, as a picture has: steps inside the tiles larger than any
          // that a resampled set shows at its borders.
          if (std::min({fx, fy, 1 - fx, 1 - fy}) > 0.3f && (x / 2 + y / 2) % 2 == 0) bump += 100;
          set.at(c * side + x, r * side + y) =
              gfx::PackArgb(0xFF, unsigned(std::lround(red)), unsigned(std::lround(green)), unsigned(std::lround(bump)));
        }
  return set;
}

// The application shows `set` of `tiling`'s kind from the next device creation on, as a set made
// from an example; Restore puts the state back as it was.
class ShownKindSet {
 public:
  ShownKindSet(const gfx::Image& set, synth::Tiling tiling)
      : savedSet_(std::move(g_ExampleTileSet)), savedTiling_(g_ExampleTileSetTiling) {
    g_ExampleTileSet.clear();
    gfx::MakeTextureLevels(set, g_ExampleTileSet, nullptr,
                           TextureSidesOf(tiling));
    g_ExampleTileSetTiling = tiling;
  }
  ~ShownKindSet() {
    g_ExampleTileSet = std::move(savedSet_);
    g_ExampleTileSetTiling = savedTiling_;
    g_TileSetTiling = synth::Tiling::Edge;
  }
  ShownKindSet(const ShownKindSet&) = delete;
  ShownKindSet& operator=(const ShownKindSet&) = delete;

 private:
  std::vector<gfx::Image> savedSet_;
  synth::Tiling savedTiling_;
};

}  // namespace test
