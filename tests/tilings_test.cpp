// Tests of the kinds' packing tables: every tile of a kind appears once, each packed image is itself
// a valid tiling of its kind (wrapped), and the two-colour edge kind packs as the lookup's tables do.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>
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

// A set's file names its kind by one text entry; none is the edge kind, an unknown or a second,
// different kind is refused with the reason; sides must divide into the kind's grid.
TEST(Tilings, TheFileNamesItsKindAndItsSizeFitsTheKindsGrid) {
  using T = std::vector<gfx::PngText>;
  const std::string unknown = "its wangtiles:tiling entry names an unknown kind of tile set ";
  struct Row {
    T texts;
    std::optional<Tiling> kind;
    std::string error;
  } rows[] = {
      {{}, Tiling::Edge, ""},
      {{{"Comment", "corner"}}, Tiling::Edge, ""},
      {{{"wangtiles:tiling", "edge"}}, Tiling::Edge, ""},
      {{{"wangtiles:tiling", "corner"}}, Tiling::Corner, ""},
      {{{"Title", "x"}, {"wangtiles:tiling", "edge3"}}, Tiling::Edge3, ""},
      {{{"wangtiles:tiling", "corner"}, {"wangtiles:tiling", "corner"}}, Tiling::Corner, ""},
      {{{"wangtiles:tiling", "hexagon"}}, std::nullopt, unknown + "\"hexagon\" (edge, corner or edge3)"},
      {{{"wangtiles:tiling", "Corner"}}, std::nullopt, unknown + "\"Corner\" (edge, corner or edge3)"},
      {{{"wangtiles:tiling", "bad\nline" + std::string(40, 'x')}},
       std::nullopt,
       unknown + "\"bad?line" + std::string(24, 'x') + "...\" (edge, corner or edge3)"},
      {{{"wangtiles:tiling", "corner"}, {"wangtiles:tiling", "edge3"}},
       std::nullopt,
       "its wangtiles:tiling entries name two kinds of tile set"},
  };
  for (const Row& r : rows) {
    std::string error;
    EXPECT_EQ(synth::TilingOfFile(r.texts, &error), r.kind) << r.error;
    EXPECT_EQ(error, r.error);
  }
  for (Tiling t : {Tiling::Edge, Tiling::Corner, Tiling::Edge3})
    EXPECT_EQ(synth::TilingOfFile({synth::TilingText(t)}, nullptr), t);

  struct Size {
    Tiling tiling;
    int width, height;
    std::string problem;
  } sizes[] = {
      {Tiling::Edge, 7, 13, ""},
      {Tiling::Corner, 256, 256, ""},
      {Tiling::Corner, 258, 256, "its 258 x 256 texels do not divide into the 4 x 4 tiles of its kind (corner)"},
      {Tiling::Edge3, 576, 576, ""},
      {Tiling::Edge3, 512, 512, "its 512 x 512 texels do not divide into the 9 x 9 tiles of its kind (edge3)"},
      {Tiling::Edge3, 576, 585, ""},
      {Tiling::Edge3, 0, 0, "its 0 x 0 texels do not divide into the 9 x 9 tiles of its kind (edge3)"},
  };
  for (const Size& s : sizes) EXPECT_EQ(synth::TilingSizeProblem(s.tiling, s.width, s.height), s.problem);
}

}  // namespace}  // namespace
