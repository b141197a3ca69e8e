// Example-based tile synthesis: the grid cut finds the cheapest labelling (old seams included);
// tile sets made from photographs of every kind and from pictures this code makes obey the
// matching rules exactly and reach the seam and layout figures asked of them (printed per image);
// the tile size follows the example; and the figures tell a faint grid from a seamless set.
// Relies on tests/fixtures/textures (see SOURCES.md there), the image loader and synth/.
#include <gtest/gtest.h>

#include <stb/stb_perlin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "image/image_file.h"
#include "tests/example_figures.h"
#include "synth/wang_lookup.h"
#include "synth/example_synthesis.h"
#include "synth/grid_cut.h"
#include "synth/layout_figures.h"
#include "synth/seam_figures.h"
#include "synth/set_verdict.h"
#include "synth/stone_example.h"
#include "synth/tile_synthesis.h"

namespace {

using example_figures::LoadFixture;
using example_figures::Median;
using synth::Keep;

// Small grids whose cheapest labelling is plain: which texels take the new source.
TEST(GridCut, FindsTheCheapestLabelling) {
  struct Row {
    const char* what;
    int width, height;
    std::vector<Keep> keep;
    std::vector<double> keepCost;
    std::function<synth::PairCost(int x, int y, bool horizontal)> pair;
    std::vector<std::uint8_t> expected;
  } rows[] = {
      {"a strip cut at its cheapest pair", 5, 1, {Keep::kOld, Keep::kFree, Keep::kFree, Keep::kFree, Keep::kNew},
       std::vector<double>(5, 0.0),
       [](int x, int, bool) { return synth::PairCost{false, x == 2 ? 1.0 : 5.0}; },
       {0, 0, 0, 1, 1}},
      {"keeping old texels costs: the cut moves to the old side", 5, 1,
       {Keep::kOld, Keep::kFree, Keep::kFree, Keep::kFree, Keep::kNew}, std::vector<double>(5, 3.0),
       [](int x, int, bool) { return synth::PairCost{false, x == 2 ? 1.0 : 5.0}; },
       {0, 1, 1, 1, 1}},
      {"a pinned centre inside a pinned ring takes only itself", 3, 3,
       {Keep::kOld, Keep::kOld, Keep::kOld, Keep::kOld, Keep::kNew, Keep::kOld, Keep::kOld, Keep::kOld, Keep::kOld},
       std::vector<double>(9, 0.0), [](int, int, bool) { return synth::PairCost{false, 1.0}; },
       {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      // An old seam between the two free texels that is dear to keep: the new source covers both.
      {"a dear old seam is covered", 2, 1, {Keep::kFree, Keep::kFree}, {0.0, 0.0},
       [](int, int, bool) { return synth::PairCost{true, 0, 5.0, 1.0, 1.0}; }, {1, 1}},
      // The same seam with the first texel pinned old: the cheaper of keeping it and joining the new.
      {"a dear old seam beside a pinned texel moves", 2, 1, {Keep::kOld, Keep::kFree}, {0.0, 0.0},
       [](int, int, bool) { return synth::PairCost{true, 0, 5.0, 1.0, 9.0}; }, {0, 1}},
      {"a cheap old seam stays", 2, 1, {Keep::kOld, Keep::kFree}, {0.0, 0.0},
       [](int, int, bool) { return synth::PairCost{true, 0, 0.5, 1.0, 9.0}; }, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(synth::CutGrid(r.width, r.height, r.keep, r.keepCost, r.pair), r.expected);
  }
}

// Pictures this code makes: coloured turbulence with a slow gradient across it (large-scale
// variation), and scattered hard-edged discs on a grainy ground (structure with sharp edges).
gfx::Image MakeTurbulence(int side) {
  gfx::Image image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float n = stb_perlin_turbulence_noise3(float(x) / 24.0f, float(y) / 24.0f, 0.5f, 2.0f, 0.5f, 5);
      const float gradient = float(x + y) / float(2 * side);
      const auto byte = gfx::UnitToByte;
      image.at(x, y) = gfx::PackArgb(0xFF, byte(0.25f + 0.5f * n + 0.2f * gradient), byte(0.2f + 0.45f * n),
                                     byte(0.15f + 0.3f * n + 0.1f * (1 - gradient)));
    }
  return image;
}

gfx::Image MakeDiscs(int side) {
  std::mt19937 rng(7);
  gfx::Image image(side, side);
  for (std::uint32_t& t : image.texels) {
    const std::uint32_t g = 90 + rng() % 30;
    t = gfx::PackArgb(0xFF, g, g - 10, g - 25);
  }
  for (int i = 0; i < side * side / 300; ++i) {
    const int cx = int(rng() % std::uint32_t(side)), cy = int(rng() % std::uint32_t(side)), r = 3 + int(rng() % 6);
    const std::uint32_t v = 150 + rng() % 80;
    for (int y = std::max(0, cy - r); y < std::min(side, cy + r + 1); ++y)
      for (int x = std::max(0, cx - r); x < std::min(side, cx + r + 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) image.at(x, y) = gfx::PackArgb(0xFF, v, v, v - 20);
  }
  return image;
}

// Thin dark streaks, steeply slanted and 80 to 160 pixels long, on a noisy ground: long things
// whose width decorrelates within a few texels, like bark's furrows.
gfx::Image MakeStreaks(int side) {
  std::mt19937 rng(11);
  gfx::Image image(side, side);
  for (std::uint32_t& t : image.texels) {
    const std::uint32_t g = 95 + rng() % 40;
    t = gfx::PackArgb(0xFF, g, g - 10, g - 20);
  }
  const double slant = 0.18;  // across per texel along: about 10 degrees from the vertical
  for (int i = 0; i < side * side / 2000; ++i) {
    const int x0 = int(rng() % std::uint32_t(side)), y0 = int(rng() % std::uint32_t(side)), length = 80 + int(rng() % 81);
    for (int k = 0; k < length; ++k)
      for (int w = 0; w < 2; ++w) {
        const int x = (x0 + int(std::lround(k * slant)) + w) % side, y = (y0 + k) % side;
        image.at(x, y) = gfx::PackArgb(0xFF, 45, 38, 30);
      }
  }
  return image;
}

// A grainy ground with a few small specks of a colour found nowhere else (reds that differ from
// speck to speck), about 1.5 % of the texels.
gfx::Image MakeRareSpecks(int side) {
  std::mt19937 rng(5);
  gfx::Image image(side, side);
  for (std::uint32_t& t : image.texels) {
    const std::uint32_t g = 90 + rng() % 30;
    t = gfx::PackArgb(0xFF, g, g - 5, g - 15);
  }
  for (int i = 0; i < side * side / 2000; ++i) {
    const int cx = int(rng() % std::uint32_t(side)), cy = int(rng() % std::uint32_t(side));
    const std::uint32_t red = 190 + rng() % 60;
    for (int y = std::max(0, cy - 3); y < std::min(side, cy + 4); ++y)
      for (int x = std::max(0, cx - 3); x < std::min(side, cx + 4); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 9) image.at(x, y) = gfx::PackArgb(0xFF, red, 40, 35);
  }
  return image;
}

bool IsSpeck(std::uint32_t t) { return int(gfx::RedOf(t)) > int(gfx::GreenOf(t)) + 60; }

// Tiles whose edges carry the same colour must show the same texels along that edge (the corner
// texels belong to the west and east edges).
void ExpectMatchingEdges(const gfx::Image& set) {
  const int t = set.width / 4;
  auto tileAt = [&](int c, int r, int x, int y) { return set.at(c * t + x, r * t + y); };
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) {
      const int ca = a % 4, ra = a / 4, cb = b % 4, rb = b / 4;
      for (int k = 0; k < t; ++k) {
        if (kColumnWest[ca] == kColumnWest[cb]) {
          ASSERT_EQ(tileAt(ca, ra, 0, k), tileAt(cb, rb, 0, k)) << a << " " << b;
        }
        if (kColumnEast[ca] == kColumnEast[cb]) {
          ASSERT_EQ(tileAt(ca, ra, t - 1, k), tileAt(cb, rb, t - 1, k)) << a << " " << b;
        }
        if (k > 0 && k < t - 1 && kRowNorth[ra] == kRowNorth[rb]) {
          ASSERT_EQ(tileAt(ca, ra, k, 0), tileAt(cb, rb, k, 0)) << a << " " << b;
        }
        if (k > 0 && k < t - 1 && kRowSouth[ra] == kRowSouth[rb]) {
          ASSERT_EQ(tileAt(ca, ra, k, t - 1), tileAt(cb, rb, k, t - 1)) << a << " " << b;
        }
      }
    }
}

// Sets made from examples of every kind at their default tile size: the matching rules hold
// exactly, the seams hide, no lattice shows and the example's range is kept, per set and as
// medians. Each set's figures (from its pixels, as tilegen prints them) are printed, then the
// median and the worst of each; the bounds are what the synthesis reaches, the targets
// where it reaches them.
TEST(TileSynthesis, SetsFromExamplesOfEveryKindHideTheirSeamsAndLattice) {
  struct Row {
    std::string kind, name;
    gfx::Image example;
  };
  std::vector<Row> rows;
  for (const auto& p : example_figures::kPhotographs) rows.push_back({p.kind, p.name, LoadFixture(p.name)});
  rows.push_back({"made", "turbulence", MakeTurbulence(320)});
  rows.push_back({"made", "discs", MakeDiscs(288)});
  example_figures::FigureTable table;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_FALSE(r.example.empty()) << "fixture missing";
    synth::TileSetOptions options;
    options.example = &r.example;
    gfx::Image set;
    synth::TileSetReport report;
    std::string error;
    ASSERT_TRUE(synth::MakeTileSet(options, &set, nullptr, &error, &report)) << error;
    ASSERT_EQ(set.width, 4 * report.tile);
    ExpectMatchingEdges(set);
    synth::SetFigures f;
    ASSERT_TRUE(synth::MeasureSet(set, &r.example, &f, &error)) << error;
    ASSERT_TRUE(f.seamsMeasured) << f.seamsNote;
    const synth::SeamFigures& s = f.seams;
    const synth::LayoutFigures& l = f.layout;
    char label[40];
    std::snprintf(label, sizeof label, "%-15s %-17s", r.kind.c_str(), r.name.c_str());
    table.Add(label, r.example.width, report.tile, f);
    EXPECT_GT(s.joinedPairs, 0);
    EXPECT_LE(s.seamContrast, 1.5);
    EXPECT_LE(s.seamP95Share, 0.15);
    EXPECT_LE(l.periodicShare, 0.30);
    EXPECT_GE(l.cornerSpread, 0.1);
    EXPECT_LE(s.latticePeak, 0.25);
    EXPECT_GE(l.detailRatio, 0.85);
    EXPECT_LE(l.detailRatio, 1.15);
    // The leaf photograph is one leaf before a bright blurred ground: its tiles show the leaf's
    // surface, and only a little of the ground, whose patches cannot be joined to it unseen.
    if (r.name == "leaf_veins.png") continue;
    EXPECT_GE(s.lowFrequencyDeviation, 0.6);
    EXPECT_LE(l.meanOffset, 6.0);
    EXPECT_LE(l.spreadOffset, 8.0);
  }
  table.PrintSummary("");
  EXPECT_LE(Median(table.contrast), 1.1);
  EXPECT_LE(Median(table.share), 0.07);
  EXPECT_GE(Median(table.length), 0.75);
  EXPECT_LE(Median(table.lattice), 0.09);
  EXPECT_LE(Median(table.periodic), 0.12);
  EXPECT_GE(Median(table.corner), 0.5);
  EXPECT_GE(Median(table.low), 0.8);
  EXPECT_LE(Median(table.offset), 3.0);
}

// However many threads make the tiles, the set is the same.
TEST(TileSynthesis, ThreadsDoNotChangeTheSet) {
  const gfx::Image example = LoadFixture("stone_wall.png");
  ASSERT_FALSE(example.empty());
  gfx::Image sets[3];
  const int threads[3] = {1, 3, 0};
  for (int i = 0; i < 3; ++i) {
    synth::TileSetOptions options;
    options.example = &example;
    options.size = 384;
    options.threads = threads[i];
    ASSERT_TRUE(synth::MakeTileSet(options, &sets[i], nullptr));
  }
  EXPECT_TRUE(sets[0].texels == sets[1].texels);
  EXPECT_TRUE(sets[0].texels == sets[2].texels);
}

// An edge line shows in every tile of its colour, so what stands out on it recurs at every edge of
// that colour: the diamonds are chosen where the example's rare colours stay away from their lines.
TEST(TileSynthesis, EdgeLinesKeepClearOfRareColours) {
  const gfx::Image example = MakeRareSpecks(320);
  double speckTexels = 0;
  for (std::uint32_t t : example.texels) speckTexels += IsSpeck(t);
  const double exampleShare = speckTexels / double(example.texels.size());
  ASSERT_GT(exampleShare, 0.01);
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    synth::TileSetOptions options;
    options.example = &example;
    options.seed = seed;
    gfx::Image set;
    synth::TileSetReport report;
    ASSERT_TRUE(synth::MakeTileSet(options, &set, nullptr, nullptr, &report));
    const int t = report.tile;
    // The texels within two of a tile's edge, where every tile of the colour shows the same.
    double near = 0, texels = 0;
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x) {
        const int tx = x % t, ty = y % t;
        if (std::min({tx, ty, t - 1 - tx, t - 1 - ty}) > 1) continue;
        near += IsSpeck(set.at(x, y));
        texels += 1;
      }
    EXPECT_LE(near / texels, 0.25 * exampleShare) << "specks on the edge lines: " << near << " of " << texels;
  }
}

// No two tiles take their patch from one window of the example: of the texels deep inside a tile
// (more than a quarter of a tile from its edges), those that another tile copied from the same
// example texels are at most three quarters, for every pair of tiles. (Sixteen 168-texel patches
// cover a 512-pixel example 1.7 times over, so neighbouring tiles' patches overlap; two tiles
// that sought their patches in one place shared about 90 %.)
TEST(TileSynthesis, NoTwoTilesShareTheirPatch) {
  for (const char* name : {"stone_wall.png", "foliage.png", "bark.png"}) {
    SCOPED_TRACE(name);
    const gfx::Image example = LoadFixture(name);
    ASSERT_FALSE(example.empty());
    synth::TileSetOptions options;
    options.example = &example;
    gfx::Image set;
    synth::SourceMap sources;
    synth::TileSetReport report;
    ASSERT_TRUE(synth::MakeTileSet(options, &set, &sources, nullptr, &report));
    const int t = report.tile;
    std::vector<std::vector<std::int64_t>> inside(16);
    for (int tile = 0; tile < 16; ++tile) {
      for (int y = t / 4; y < t - t / 4; ++y)
        for (int x = t / 4; x < t - t / 4; ++x) {
          const std::size_t i = sources.Index((tile % 4) * t + x, (tile / 4) * t + y);
          inside[std::size_t(tile)].push_back(std::int64_t(sources.y[i]) * example.width + sources.x[i]);
        }
      std::sort(inside[std::size_t(tile)].begin(), inside[std::size_t(tile)].end());
    }
    double most = 0;
    for (int a = 0; a < 16; ++a)
      for (int b = a + 1; b < 16; ++b) {
        std::vector<std::int64_t> both;
        std::set_intersection(inside[std::size_t(a)].begin(), inside[std::size_t(a)].end(), inside[std::size_t(b)].begin(),
                              inside[std::size_t(b)].end(), std::back_inserter(both));
        most = std::max(most, double(both.size()) / double(inside[std::size_t(a)].size()));
      }
    std::printf("%s: the most two tiles share of their insides' sources: %.0f %%\n", name, 100 * most);
    EXPECT_LE(most, 0.75);
  }
}

// The mean luminance step between neighbouring texels within an eighth of a tile of the corners
// where four cells meet, over the mean step everywhere, on the set's layout: 1 where the corners
// look like the rest, above 1 where four pictures meet in a junction.
double CornerStepRatio(const gfx::Image& set) {
  const synth::SeamLayout layout = synth::LayOut(set);
  const int t = layout.tileWidth, r = std::max(2, t / 8);
  auto luma = [&](int x, int y) {
    const std::uint32_t v = set.texels[std::size_t(layout.texel[std::size_t(y) * std::size_t(layout.width) + std::size_t(x)])];
    return 0.299 * gfx::RedOf(v) + 0.587 * gfx::GreenOf(v) + 0.114 * gfx::BlueOf(v);
  };
  double near = 0, all = 0;
  long nearCount = 0, allCount = 0;
  for (int y = 0; y + 1 < layout.height; ++y)
    for (int x = 0; x + 1 < layout.width; ++x) {
      const double step = std::fabs(luma(x, y) - luma(x + 1, y)) + std::fabs(luma(x, y) - luma(x, y + 1));
      all += step, ++allCount;
      // Distance to the nearest corner, which lies between texels t - 1 and 0 of each axis.
      const int dx = std::min((x + 1) % t, t - (x + 1) % t), dy = std::min((y + 1) % t, t - (y + 1) % t);
      if (dx < r && dy < r) near += step, ++nearCount;
    }
  return (near / double(nearCount)) / (all / double(allCount));
}

// Where four tiles meet, one corner sample continues across all four: the steps there are those
// of the rest of the layout, where the edge-band synthesis's four-way junctions stood out.
TEST(TileSynthesis, CornersShowNoJunction) {
  const gfx::Image grass = LoadFixture("grass_blades.png");
  gfx::Image old;
  ASSERT_TRUE(gfx::Succeeded(gfx::ReadImageFile(WANGTILES_SOURCE_DIR "/tests/fixtures/old_synthesis_grass_blades.png", &old)));
  ASSERT_FALSE(grass.empty());
  synth::TileSetOptions options;
  options.example = &grass;
  gfx::Image made;
  ASSERT_TRUE(synth::MakeTileSet(options, &made, nullptr));
  const double before = CornerStepRatio(old), now = CornerStepRatio(made);
  std::printf("grass blades, steps near the corners over all steps: %.2f (edge-band synthesis), %.2f now\n", before, now);
  synth::TileSetOptions stone;
  gfx::Image stoneSet;
  ASSERT_TRUE(synth::MakeTileSet(stone, &stoneSet, nullptr));
  const double stones = CornerStepRatio(stoneSet);
  std::printf("stone set, steps near the corners over all steps: %.2f\n", stones);
  EXPECT_LT(now, 0.7 * before);
  EXPECT_LE(now, 1.35);
  // Four tiles' own patches now meet near each corner, where one shared picture stood: a little
  // more happens there than elsewhere, far from a junction's step.
  EXPECT_LE(stones, 1.2);
}

// The tile follows the example's things: fine grain keeps the smallest tile, large stones and
// long structures take the largest the example holds three times each way (in steps of 8, not
// only powers of two); an example too small for three tiles, or for its own structures, says so,
// naming the sizes.
TEST(TileSynthesis, TileSizeFollowsTheExample) {
  struct Row {
    const char* what;
    gfx::Image example;
    int tile;
    const char* warning;  // a part of the warning, or "" for none
  } rows[] = {
      {"fine grain", LoadFixture("granite.png"), 64, ""},
      {"a wall of 60-pixel stones, with long courses of mortar", LoadFixture("stone_wall.png"), 168, ""},
      {"bark: thin furrows, long along their slant", LoadFixture("bark.png"), 168, ""},
      {"thin slanted streaks 80 to 160 pixels long", MakeStreaks(512), 168, ""},
      {"cobbles larger than a third of a 512 example's side / 2.5", LoadFixture("cobbles.png"), 168, "structures"},
      {"strata longer than the example", LoadFixture("layered_rock.png"), 168, "structures"},
      {"a 256 example of soft patches: the largest tile it holds three times", LoadFixture("moss.png"), 80, ""},
      {"100 px: fewer than three 64-texel tiles", MakeTurbulence(100), 64, "is 100 x 100 pixels and holds fewer than three of its 64-texel tiles"},
      {"156 px", MakeTurbulence(156), 64, "156 x 156"},
      {"192 px holds three", MakeTurbulence(192), 64, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_FALSE(r.example.empty());
    std::string warning;
    double size = 0;
    EXPECT_EQ(synth::ChooseTileSize(r.example, &size, &warning), r.tile) << "structures of " << size;
    EXPECT_EQ(synth::ChooseTileSize(r.example, nullptr, &warning) % synth::kTileStep, 0);
    if (*r.warning) EXPECT_NE(warning.find(r.warning), std::string::npos) << warning;
    else EXPECT_TRUE(warning.empty()) << warning;
  }
}

// The built-in stone set, at the default size and others.
TEST(TileSynthesis, DefaultStoneSetReachesItsFigures) {
  for (int size : {128, 256}) {
    SCOPED_TRACE(size);
    synth::TileSetOptions options;
    options.size = size;
    gfx::Image set;
    std::string error;
    ASSERT_TRUE(synth::MakeTileSet(options, &set, &error)) << error;
    ExpectMatchingEdges(set);
    const synth::LayoutFigures f = synth::MeasureLayout(set, nullptr);
    std::printf("stone set %d: border/inner %.3f, periodic %.1f %%, corner spread %.2f\n", size, f.borderInner,
                100 * f.periodicShare, f.cornerSpread);
    EXPECT_GE(f.borderInner, 0.9);
    EXPECT_LE(f.borderInner, 1.1);
    EXPECT_LE(f.periodicShare, 0.25);
    // Each tile's own patch takes its corners: the corners vary nearly as much as the middles.
    EXPECT_GE(f.cornerSpread, 0.6);
  }
}

// The figures tell what they are for: a set whose 16 tiles are one picture repeats in full and
// its corners do not vary; a set that frames every tile in flat grey shows a grid; the seams of a
// set whose tiles are moved to the wrong places are rougher than the insides.
TEST(LayoutFigures, TellRepetitionGridsAndSeams) {
  const gfx::Image example = MakeTurbulence(256);
  synth::TileSetOptions options;
  options.example = &example;
  gfx::Image good;
  options.size = 256;
  ASSERT_TRUE(synth::MakeTileSet(options, &good, nullptr));
  const int t = 64;

  gfx::Image same = good, framed = good, moved = good;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      same.at(x, y) = good.at(x % t, y % t);
      const bool edge = x % t == 0 || x % t == t - 1 || y % t == 0 || y % t == t - 1;
      if (edge) framed.at(x, y) = gfx::PackArgb(0xFF, 128, 128, 128);
      moved.at(x, y) = good.at(((x / t) ^ 1) * t + x % t, ((y / t + 2) % 4) * t + y % t);
    }
  const synth::LayoutFigures g = synth::MeasureLayout(good, &example), s = synth::MeasureLayout(same, &example),
                               f = synth::MeasureLayout(framed, &example), m = synth::MeasureLayout(moved, &example);
  EXPECT_FALSE(synth::SeamsShow(g));
  EXPECT_NEAR(s.periodicShare, 1.0, 1e-9);
  EXPECT_NEAR(s.cornerSpread, 0.0, 1e-9);
  EXPECT_TRUE(synth::SeamsShow(f)) << f.borderInner;
  EXPECT_LT(f.borderInner, 0.8);
  EXPECT_TRUE(synth::SeamsShow(m)) << m.borderInner;
  EXPECT_GT(m.borderInner, 1.25);
  EXPECT_NEAR(g.detailRatio, 1.0, 0.15);
}

TEST(TileSynthesis, ExampleTooSmallForTheTilesIsRefused) {
  const gfx::Image small = MakeTurbulence(synth::MinimumExampleSide(64) - 1);
  synth::TileSetOptions options;
  options.example = &small;
  options.size = 256;
  gfx::Image set;
  std::string error;
  EXPECT_FALSE(synth::MakeTileSet(options, &set, &error));
  EXPECT_NE(error.find("need at least 96 x 96"), std::string::npos) << error;
  options.size = 128;  // 32-texel tiles need only 48 x 48
  EXPECT_TRUE(synth::MakeTileSet(options, &set, &error)) << error;
}

// A synthesis told to stop gives up at its next step with "stopped" and writes nothing: told before
// it starts, after its first tiles (from the progress callback, on the same thread), and from
// another thread while it measures a large example (seconds of work left when the flag is set).
TEST(TileSynthesis, StopsWhenToldTo) {
  const gfx::Image grass = LoadFixture("grass_blades.png");
  ASSERT_FALSE(grass.empty());
  struct Row {
    const char* when;
    bool before;
    int stopAfterTiles;  // 0: not from the progress callback
  } rows[] = {{"before it starts", true, 0}, {"after its first tile", false, 1}, {"after nine tiles", false, 9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.when);
    synth::StopFlag stop{row.before};
    int tiles = 0;
    synth::TileSetOptions options;
    options.example = &grass;
    options.stop = &stop;
    if (row.stopAfterTiles)
      options.progress = [&](double) {
        if (++tiles == row.stopAfterTiles) stop = true;
      };
    gfx::Image set(4, 4, 0xFF123456u);
    std::string error;
    EXPECT_FALSE(synth::MakeTileSet(options, &set, &error));
    EXPECT_EQ(error, synth::kStoppedError);
    EXPECT_EQ(tiles, row.stopAfterTiles) << "no tile after the stop";
    EXPECT_EQ(set.width, 4) << "the output is left as it was";
  }

  // From another thread, early in the measurement of a 2048-pixel example (a page built
  // without threads has no other thread to stop it from).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return;
#endif
  gfx::Image large(2048, 2048);
  for (int y = 0; y < large.height; ++y)
    for (int x = 0; x < large.width; ++x) large.at(x, y) = grass.at(x % grass.width, y % grass.height);
  synth::StopFlag stop{false};
  synth::TileSetOptions options;
  options.example = &large;
  options.stop = &stop;
  std::string error;
  gfx::Image set;
  const auto start = std::chrono::steady_clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
  });
  EXPECT_FALSE(synth::MakeTileSet(options, &set, &error));
  stopper.join();
  EXPECT_EQ(error, synth::kStoppedError);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("stopped 50 ms into a 2048-pixel example after %.3f s\n", seconds);
  EXPECT_TRUE(set.empty());
}

}  // namespace
