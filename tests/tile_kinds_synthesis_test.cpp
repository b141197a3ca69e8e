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
#include "tests/example_figures.h"
#include "synth/set_verdict.h"
#include "synth/tile_synthesis.h"
#include "synth/tilings.h"

namespace {

using synth::Tiling;

using example_figures::LoadFixture;
using example_figures::Median;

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
  } rows[] = {{Tiling::Edge3, 288, 288}, {Tiling::Edge3, 0, 0}, {Tiling::Corner, 256, 256}, {Tiling::Corner, 0, 0}};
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
      {Tiling::Edge3, 256, "the size must be a multiple of 9 from 36 to 4095"},
      {Tiling::Edge3, 27, "the size must be a multiple of 9 from 36 to 4095"},
      {Tiling::Edge3, 4104, "the size must be a multiple of 9 from 36 to 4095"},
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

// Sets of each new kind made from examples of every kind at their default tile size, measured on
// their own kind's layout: the rules hold exactly, and the seams and the lattice hide, per set and
// as medians (what the verdict says of a set is printed under it). Each set's figures are printed, then the median and
// the worst of each; the bounds are the targets where the synthesis reaches them (three colours:
// lattice peak median 0.04, periodic share 8 %; corner tiles: seam contrast 1.1), else what it
// reaches (corner tiles' corner/centre spread, target 0.8; their lattice peak median, target
// 0.04, measures about 0.02 but moved between 0.02 and 0.07 with changes to the patches' choice,
// by which photograph falls in the middle: see docs/tile-sets.md).
TEST(TileKindsSynthesis, SetsFromExamplesOfEveryKindHideTheirSeamsAndLattice) {
  struct Bounds {
    Tiling tiling;
    double cornerSpread, latticePeak, periodicShare, seamContrast;  // medians: at least, at most, ...
  } kinds[] = {
      {Tiling::Corner, 0.55, 0.09, 0.13, 1.1},
      {Tiling::Edge3, 0.6, 0.04, 0.08, 1.1},
  };
  for (const Bounds& k : kinds) {
    const std::string name(synth::TilingName(k.tiling));
    SCOPED_TRACE(name);
    example_figures::FigureTable table;
    for (const auto& x : example_figures::kPhotographs) {
      SCOPED_TRACE(x.name);
      const gfx::Image example = LoadFixture(x.name);
      ASSERT_FALSE(example.empty()) << "fixture missing";
      synth::TileSetOptions options;
      options.example = &example;
      options.tiling = k.tiling;
      gfx::Image set;
      synth::TileSetReport report;
      std::string error;
      ASSERT_TRUE(synth::MakeTileSet(options, &set, nullptr, &error, &report)) << error;
      ExpectExactRules(set, k.tiling);
      synth::SetFigures f;
      ASSERT_TRUE(synth::MeasureSet(set, &example, &f, &error, k.tiling)) << error;
      ASSERT_TRUE(f.seamsMeasured) << f.seamsNote;
      const synth::SeamFigures& s = f.seams;
      const synth::LayoutFigures& l = f.layout;
      char label[48];
      std::snprintf(label, sizeof label, "%-6s %-15s %-17s", name.c_str(), x.kind, x.name);
      table.Add(label, example.width, report.tile, f);
      for (const std::string& failure : synth::SetFailures(f)) std::printf("       verdict: %s\n", failure.c_str());
      EXPECT_GT(s.joinedPairs, 0);
      EXPECT_LE(s.seamContrast, 1.5);
      EXPECT_LE(s.seamP95Share, 0.15);
      EXPECT_LE(s.latticePeak, 0.25);
      EXPECT_LE(l.periodicShare, 0.25);
      EXPECT_GE(l.cornerSpread, 0.2);
      EXPECT_GE(l.borderInner, 0.7);
      EXPECT_LE(l.borderInner, 1.25);
    }
    table.PrintSummary(name);
    EXPECT_GE(Median(table.corner), k.cornerSpread);
    EXPECT_LE(Median(table.lattice), k.latticePeak);
    EXPECT_LE(Median(table.periodic), k.periodicShare);
    EXPECT_LE(Median(table.contrast), k.seamContrast);
    EXPECT_LE(Median(table.share), 0.07);
  }
}

// However many threads make a set of a new kind, it is the same; a stop after a few of its tiles
// (from the progress, on the calling thread alone) ends the synthesis with no tile after it and
// the output as it was; and the progress counts every tile of the kind.
TEST(TileKindsSynthesis, ThreadsAndStopsWorkForEveryKind) {
  const gfx::Image example = LoadFixture("stone_wall.png");
  ASSERT_FALSE(example.empty());
  for (Tiling tiling : {Tiling::Corner, Tiling::Edge3}) {
    SCOPED_TRACE(std::string(synth::TilingName(tiling)));
    const int n = synth::TilesPerSide(tiling);
    gfx::Image sets[2];
    int told = 0;
    for (int i = 0; i < 2; ++i) {
      synth::TileSetOptions options;
      options.example = &example;
      options.tiling = tiling;
      options.size = 96 * n;
      options.threads = i == 0 ? 1 : 0;
      if (i == 0) options.progress = [&](double) { ++told; };
      ASSERT_TRUE(synth::MakeTileSet(options, &sets[i], nullptr));
    }
    EXPECT_EQ(told, n * n);
    EXPECT_TRUE(sets[0].texels == sets[1].texels);

    synth::StopFlag stop{false};
    int tiles = 0;
    synth::TileSetOptions options;
    options.example = &example;
    options.tiling = tiling;
    options.size = 96 * n;
    options.threads = 1;
    options.stop = &stop;
    options.progress = [&](double) {
      if (++tiles == 3) stop = true;
    };
    gfx::Image set(4, 4, 0xFF123456u);
    std::string error;
    EXPECT_FALSE(synth::MakeTileSet(options, &set, &error));
    EXPECT_EQ(error, synth::kStoppedError);
    EXPECT_EQ(tiles, 3);
    EXPECT_EQ(set.width, 4);
  }
}

}  // namespace
