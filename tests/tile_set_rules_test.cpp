// Tile sets of every kind judged by their own kind's rules: a set whose tiles continue into every
// neighbour their colours allow is seamless as its kind and not as another; a set with one tile's
// side spoilt is told by that tile and side; the random arrangement of each kind obeys its rules
// and shows every tile; and the layout figures are taken on the kind's own layout.
// Relies on synth/ only: the sets are made here from smooth functions of the tiles' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "synth/layout_figures.h"
#include "synth/random_arrangement.h"
#include "synth/set_verdict.h"
#include "synth/tile_check.h"
#include "synth/tilings.h"

namespace {

using synth::Tiling;

// A set of `tiling`'s kind with tiles of side t that obeys its rules, pieced from a smooth picture
// as the synthesis starts its tiles: each edge colour a diamond of the picture centred on the edge
// (the tile's four triangles), each corner colour a square centred on the corner (the tile's four
// quarters). Across every legal border the picture continues; inside the tiles the pieces meet.
double Picture(double x, double y) {
  return 128 + 30 * std::sin(x / 3) * std::cos(y / 4) + 20 * std::sin((x + y) / 5);
}

gfx::Image MakeRuleSet(Tiling tiling, int t) {
  const int n = synth::TilesPerSide(tiling);
  gfx::Image set(n * t, n * t);
  // Where colour c's sample lies in the picture, for vertical (0) or horizontal (1) edges.
  auto origin = [](int colour, int direction) { return 500.0 * (colour + 1) + 170.0 * direction; };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      for (int y = 0; y < t; ++y)
        for (int x = 0; x < t; ++x) {
          const double px = x + 0.5, py = y + 0.5, u = px / t, v = py / t;
          double l;
          if (tiling == Tiling::Corner) {
            const synth::TileCorners k = synth::CornersOfTile(c, r);
            const bool east = u >= 0.5, south = v >= 0.5;
            const int colour = south ? (east ? k.se : k.sw) : (east ? k.ne : k.nw);
            const double o = origin(colour, 0);
            l = Picture(o + px - (east ? t : 0), o + py - (south ? t : 0));
          } else {
            const synth::TileEdges e = synth::EdgesOfTile(tiling, c, r);
            const double m = std::min({u, 1 - u, v, 1 - v});
            if (m == u) l = Picture(origin(e.west, 0) + px, origin(e.west, 0) + py - t / 2.0);
            else if (m == 1 - u) l = Picture(origin(e.east, 0) + px - t, origin(e.east, 0) + py - t / 2.0);
            else if (m == v) l = Picture(origin(e.north, 1) + px - t / 2.0, origin(e.north, 1) + py);
            else l = Picture(origin(e.south, 1) + px - t / 2.0, origin(e.south, 1) + py - t);
          }
          const auto b = std::uint32_t(std::lround(std::clamp(l, 0.0, 255.0)));
          set.at(c * t + x, r * t + y) = gfx::PackArgb(0xFF, b, b, b);
        }
  return set;
}

const Tiling kKinds[] = {Tiling::Edge, Tiling::Corner, Tiling::Edge3};

TEST(TileSetRules, ASetObeysItsOwnKindsRulesAndNotAnothers) {
  struct Row {
    Tiling made, checkedAs;
    bool seamless;
  } rows[] = {
      {Tiling::Edge, Tiling::Edge, true},    {Tiling::Corner, Tiling::Corner, true},
      {Tiling::Edge3, Tiling::Edge3, true},  {Tiling::Corner, Tiling::Edge, false},
      {Tiling::Edge, Tiling::Corner, false}, {Tiling::Edge3, Tiling::Edge, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(synth::TilingName(row.made)) + " checked as " +
                 std::string(synth::TilingName(row.checkedAs)));
    // Tiles of 32 texels: 128 or 288 a side, which both grids divide.
    const gfx::Image set = MakeRuleSet(row.made, 32);
    synth::SeamReport report;
    std::string error;
    ASSERT_TRUE(synth::CheckTileSet(set, &report, &error, row.checkedAs)) << error;
    EXPECT_EQ(report.seamless, row.seamless) << report.border.mean << " " << report.nearBorder.mean;
    EXPECT_EQ(report.brokenRule.empty(), row.seamless) << report.brokenRule;
    const synth::LayoutFigures f = synth::MeasureLayout(set, nullptr, row.checkedAs);
    EXPECT_EQ(synth::SeamsShow(f), !row.seamless) << f.borderInner;
  }
}

// One tile brightened towards one side: the message names that tile, that side and its colours.
TEST(TileSetRules, TheTileThatBreaksARuleIsNamed) {
  struct Row {
    Tiling tiling;
    int column, row;
    bool east;  // the east column spoilt, else the south row
    const char* named;
  } rows[] = {
      {Tiling::Edge, 2, 1, true, "the tile in column 2, row 1 breaks the rule that its east edge (colour 1) "
                                 "continues into the west edge of every tile of that colour"},
      {Tiling::Corner, 1, 3, false, "the tile in column 1, row 3 breaks the rule that its south edge (corners 1 "
                                    "and 0) continues into the north edge of every tile with those corners"},
      {Tiling::Edge3, 7, 4, true, "the tile in column 7, row 4 breaks the rule that its east edge (colour 1) "
                                  "continues into the west edge of every tile of that colour"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(synth::TilingName(r.tiling)));
    const int t = 32;
    gfx::Image set = MakeRuleSet(r.tiling, t);
    // The tile brightened towards that side, by up to 70 at the side: smooth inside, a step at
    // every border of the side.
    for (int k = 0; k < t; ++k)
      for (int d = 0; d < 8; ++d) {
        const int x = r.east ? r.column * t + t - 1 - d : r.column * t + k;
        const int y = r.east ? r.row * t + k : r.row * t + t - 1 - d;
        const std::uint32_t b = gfx::RedOf(set.at(x, y)) + std::uint32_t(70 * (8 - d) / 8);
        set.at(x, y) = gfx::PackArgb(0xFF, b, b, b);
      }
    synth::SeamReport report;
    std::string error;
    ASSERT_TRUE(synth::CheckTileSet(set, &report, &error, r.tiling)) << error;
    EXPECT_FALSE(report.seamless);
    EXPECT_EQ(report.brokenRule.rfind(r.named, 0), 0u) << report.brokenRule;
    EXPECT_NE(report.brokenRule.find(" across that border"), std::string::npos) << report.brokenRule;
  }
}

TEST(TileSetRules, ASizeThatDoesNotDivideIntoTheKindsGridIsRefused) {
  struct Row {
    Tiling tiling;
    int side;
    const char* error;  // empty: accepted
  } rows[] = {
      {Tiling::Edge, 64, ""},
      {Tiling::Edge, 6, "the image's sides must be multiples of 4, at least 8"},
      {Tiling::Edge, 66, "the image's sides must be multiples of 4, at least 8"},
      {Tiling::Corner, 36, ""},
      {Tiling::Corner, 18, "the image's sides must be multiples of 4, at least 8"},
      {Tiling::Edge3, 144, ""},
      {Tiling::Edge3, 64, "the image's sides must be multiples of 9, at least 18"},
      {Tiling::Edge3, 9, "the image's sides must be multiples of 9, at least 18"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(synth::TilingName(r.tiling)) + " " + std::to_string(r.side));
    const gfx::Image set(r.side, r.side);
    synth::SeamReport report;
    std::string error;
    EXPECT_EQ(synth::CheckTileSet(set, &report, &error, r.tiling), *r.error == 0);
    EXPECT_EQ(error, r.error);
    EXPECT_EQ(synth::TileSetSizeProblem(set, r.tiling), r.error);
    synth::SetFigures f;
    EXPECT_EQ(synth::MeasureSet(set, nullptr, &f, &error, r.tiling), *r.error == 0);
  }
}

// Every cell continues into its east and south neighbours by its kind's rules (wrapping), every
// tile of the kind is placed, none much more often than the others, and the map's colours are
// those of the seed whatever the kind.
TEST(TileSetRules, RandomArrangementsObeyTheirKindsRulesAndShowEveryTile) {
  constexpr int kSide = 64;
  for (Tiling tiling : kKinds) {
    SCOPED_TRACE(std::string(synth::TilingName(tiling)));
    const int n = synth::TilesPerSide(tiling);
    const std::vector<int> cells = synth::RandomArrangement(kSide, 2003, tiling);
    ASSERT_EQ(cells.size(), std::size_t(kSide * kSide));
    std::vector<int> count(std::size_t(n * n), 0);
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const int a = cells[std::size_t(j * kSide + i)];
        const int east = cells[std::size_t(j * kSide + (i + 1) % kSide)];
        const int south = cells[std::size_t(((j + 1) % kSide) * kSide + i)];
        ASSERT_GE(a, 0);
        ASSERT_LT(a, n * n);
        ++count[std::size_t(a)];
        if (tiling == Tiling::Corner) {
          const synth::TileCorners t = synth::CornersOfTile(a % n, a / n), e = synth::CornersOfTile(east % n, east / n),
                                   s = synth::CornersOfTile(south % n, south / n);
          ASSERT_TRUE(t.ne == e.nw && t.se == e.sw && t.sw == s.nw && t.se == s.ne) << i << " " << j;
        } else {
          const synth::TileEdges t = synth::EdgesOfTile(tiling, a % n, a / n);
          ASSERT_EQ(t.east, synth::EdgesOfTile(tiling, east % n, east / n).west) << i << " " << j;
          ASSERT_EQ(t.south, synth::EdgesOfTile(tiling, south % n, south / n).north) << i << " " << j;
        }
      }
    const double expected = double(kSide * kSide) / double(n * n);
    for (int k = 0; k < n * n; ++k) {
      EXPECT_GT(count[std::size_t(k)], 0.5 * expected) << "tile " << k;
      EXPECT_LT(count[std::size_t(k)], 1.6 * expected) << "tile " << k;
    }
    EXPECT_EQ(synth::RandomArrangement(kSide, 2003, tiling), cells);
    EXPECT_NE(synth::RandomArrangement(kSide, 2004, tiling), cells);
  }
  // Corner tiles read the map's first channel, as the two-colour edge kind reads it for its
  // vertical edges: the corner colour of cell (i, j) is the west edge's colour of the same cell.
  const std::vector<int> edge = synth::RandomArrangement(kSide, 7, Tiling::Edge);
  const std::vector<int> corner = synth::RandomArrangement(kSide, 7, Tiling::Corner);
  for (std::size_t k = 0; k < edge.size(); ++k)
    ASSERT_EQ(synth::EdgesOfTile(Tiling::Edge, edge[k] % 4, edge[k] / 4).west,
              synth::CornersOfTile(corner[k] % 4, corner[k] / 4).nw)
        << k;
}

}  // namespace
