// Tests of the kinds' packing tables: every tile of a kind appears once, each packed image is itself
// a valid tiling of its kind (wrapped), and the two-colour edge kind packs as the lookup's tables do.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include "synth/tile_layout.h"
#include "synth/tilings.h"

namespace {

using synth::Tiling;

TEST(Tilings, EdgeKindsHoldEveryTileOnceAndTheirPackingIsATiling) {
  for (Tiling tiling : {Tiling::Edge, Tiling::Edge3}) {
    SCOPED_TRACE(std::string(synth::TilingName(tiling)));
    const int n = synth::TilesPerSide(tiling);
    std::set<std::tuple<int, int, int, int>> seen;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        const synth::TileEdges e = synth::EdgesOfTile(tiling, c, r);
        seen.insert({e.west, e.east, e.north, e.south});
        const synth::TilePlace p = synth::EdgeTile(tiling, e.west, e.east, e.north, e.south);
        EXPECT_EQ(p.column, c);
        EXPECT_EQ(p.row, r);
        EXPECT_EQ(e.east, synth::EdgesOfTile(tiling, (c + 1) % n, r).west);
        EXPECT_EQ(e.south, synth::EdgesOfTile(tiling, c, (r + 1) % n).north);
      }
    EXPECT_EQ(int(seen.size()), n * n);
  }
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const synth::TileEdges e = synth::EdgesOfTile(Tiling::Edge, c, r);
      EXPECT_EQ(kTileColumn[e.west][e.east], c);
      EXPECT_EQ(kTileRow[e.north][e.south], r);
    }
}

TEST(Tilings, CornerKindHoldsEveryTileOnceAndItsPackingIsATiling) {
  std::set<std::tuple<int, int, int, int>> seen;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const synth::TileCorners t = synth::CornersOfTile(c, r);
      seen.insert({t.nw, t.ne, t.sw, t.se});
      const synth::TilePlace p = synth::CornerTile(t.nw, t.ne, t.sw, t.se);
      EXPECT_EQ(p.column, c);
      EXPECT_EQ(p.row, r);
      const synth::TileCorners east = synth::CornersOfTile((c + 1) % 4, r);
      const synth::TileCorners south = synth::CornersOfTile(c, (r + 1) % 4);
      EXPECT_EQ(t.ne, east.nw);
      EXPECT_EQ(t.se, east.sw);
      EXPECT_EQ(t.sw, south.nw);
      EXPECT_EQ(t.se, south.ne);
    }
  EXPECT_EQ(seen.size(), 16u);
}

TEST(Tilings, NamesRoundTripAndUnknownNamesAreRefused) {
  for (Tiling tiling : {Tiling::Edge, Tiling::Corner, Tiling::Edge3})
    EXPECT_EQ(synth::TilingFromName(synth::TilingName(tiling)), tiling);
  for (const char* name : {"", "Edge", "corners", "edge2"}) EXPECT_FALSE(synth::TilingFromName(name)) << name;
}

}  // namespace
