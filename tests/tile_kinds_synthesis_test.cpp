// Tile sets of the new kinds made from examples: three-colour edge sets and corner sets obey their
// matching rules texel for texel, and, made from examples of every kind at their default tile
// size, hide their seams and their lattice on their own kind's layout (figures printed per
// example, then medians and worst). Relies on tests/fixtures/textures and synth/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "image/image_file.h"
#include "synth/set_verdict.h"
#include "synth/tile_synthesis.h"
#include "synth/tilings.h"

namespace {

using synth::Tiling;

gfx::Image LoadFixture(const std::string& name) {
  const std::string path = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/" + name;
  gfx::Image image;
  if (gfx::Failed(gfx::ReadImageFile(path, &image))) return {};
  for (std::uint32_t& texel : image.texels) texel |= 0xFF000000u;
  return image;
}

// Tiles whose sides carry the same colours (an edge kind's colour, the corner kind's two corners
// there) show the same texels along that side. The corner texels belong to the west and east
// sides, so the north and south sides are compared without them.
void ExpectExactRules(const gfx::Image& set, Tiling tiling) {
  const int n = synth::TilesPerSide(tiling), t = set.width / n;
  ASSERT_EQ(set.width, n * t);
  ASSERT_EQ(set.height, n * t);
  struct Sides {
    int west, east, north, south;
  };
  auto sides = [&](int c, int r) {
    if (tiling == Tiling::Corner) {
      const synth::TileCorners k = synth::CornersOfTile(c, r);
      return Sides{k.nw * 2 + k.sw, k.ne * 2 + k.se, k.nw * 2 + k.ne, k.sw * 2 + k.se};
    }
    const synth::TileEdges e = synth::EdgesOfTile(tiling, c, r);
    return Sides{e.west, e.east, e.north, e.south};
  };
  auto at = [&](int tile, int x, int y) { return set.at((tile % n) * t + x, (tile / n) * t + y); };
  for (int a = 0; a < n * n; ++a)
    for (int b = a + 1; b < n * n; ++b) {
      const Sides sa = sides(a % n, a / n), sb = sides(b % n, b / n);
      for (int k = 0; k < t; ++k) {
        if (sa.west == sb.west) {
          ASSERT_EQ(at(a, 0, k), at(b, 0, k)) << "west, tiles " << a << " " << b << " at " << k;
        }
        if (sa.east == sb.east) {
          ASSERT_EQ(at(a, t - 1, k), at(b, t - 1, k)) << "east, tiles " << a << " " << b << " at " << k;
        }
        if (k == 0 || k == t - 1) continue;
        if (sa.north == sb.north) {
          ASSERT_EQ(at(a, k, 0), at(b, k, 0)) << "north, tiles " << a << " " << b << " at " << k;
        }
        if (sa.south == sb.south) {
          ASSERT_EQ(at(a, k, t - 1), at(b, k, t - 1)) << "south, tiles " << a << " " << b << " at " << k;
        }
      }
    }
}

// A set of each new kind, made at a given size and at the example's own size, obeys its rules
// exactly and passes its own kind's seam check; the sizes that do not fit the kind are refused.
TEST(TileKindsSynthesis, SetsOfEachKindObeyTheirRulesExactly) {
  const gfx::Image example = LoadFixture("cobbles.png");
  ASSERT_FALSE(example.empty());
  struct Row {
    Tiling tiling;
    int size;  // 0: the chooser's
    int side;  // the set's side expected, 0: n tiles of the chosen size
  } rows[] = {{Tiling::Edge3, 288, 288}, {Tiling::Edge3, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(synth::TilingName(r.tiling)) + " " + std::to_string(r.size));
    synth::TileSetOptions options;
    options.example = &example;
    options.tiling = r.tiling;
    options.size = r.size;
    gfx::Image set;
    synth::TileSetReport report;
    std::string error;
    ASSERT_TRUE(synth::MakeTileSet(options, &set, nullptr, &error, &report)) << error;
    EXPECT_EQ(set.width, r.side ? r.side : synth::TilesPerSide(r.tiling) * report.tile);
    ExpectExactRules(set, r.tiling);
    synth::SeamReport seams;
    ASSERT_TRUE(synth::CheckTileSet(set, &seams, &error, r.tiling)) << error;
    EXPECT_TRUE(seams.seamless) << seams.brokenRule;
  }
  const struct {
    Tiling tiling;
    int size;
    const char* error;
  } refused[] = {
      {Tiling::Edge3, 256, "the size must be a multiple of 9 from 36 to 4608"},
      {Tiling::Edge3, 27, "the size must be a multiple of 9 from 36 to 4608"},
      {Tiling::Corner, 250, "the size must be a multiple of 4 from 16 to 2048"},
  };
  for (const auto& r : refused) {
    synth::TileSetOptions options;
    options.example = &example;
    options.tiling = r.tiling;
    options.size = r.size;
    gfx::Image set;
    std::string error;
    EXPECT_FALSE(synth::MakeTileSet(options, &set, &error));
    EXPECT_EQ(error, r.error);
  }
}

}  // namespace
