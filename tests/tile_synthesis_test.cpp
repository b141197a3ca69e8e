// Example-based tile synthesis: the minimum-error cut finds the cheapest path within its bounds;
// tile sets made from photographs of several kinds and from pictures this code makes obey the
// matching rules exactly and reach the figures asked of them (printed per image); and the figures
// tell a faint grid from a seamless set.
// Relies on tests/fixtures/textures (see SOURCES.md there), the image loader and the synthesis library.
#include <gtest/gtest.h>

#include <stb/stb_perlin.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "gfx/image_file.h"
#include "src/wang_lookup.h"
#include "synth/boundary_cut.h"
#include "synth/example_synthesis.h"
#include "synth/layout_figures.h"
#include "synth/stone_example.h"
#include "synth/tile_synthesis.h"

namespace {

TEST(MinimumErrorCut, FollowsTheCheapestPathWithinItsBounds) {
  struct Row {
    const char* what;
    std::vector<int> lo, hi;
    std::vector<std::vector<float>> cost;  // cost[k][p]
    std::vector<int> expected;
  } rows[] = {
      {"a straight valley", {0, 0, 0}, {2, 2, 2}, {{5, 0, 5}, {5, 0, 5}, {5, 0, 5}}, {1, 1, 1}},
      {"a diagonal valley, one step per row", {0, 0, 0, 0}, {3, 3, 3, 3},
       {{0, 9, 9, 9}, {9, 0, 9, 9}, {9, 9, 0, 9}, {9, 9, 9, 0}}, {0, 1, 2, 3}},
      // The cheap texels jump by two: the path cannot follow and takes the best it can reach.
      {"a jump it cannot make", {0, 0}, {2, 2}, {{0, 5, 9}, {9, 9, 0}}, {1, 2}},
      {"bounds force a row", {0, 2, 0}, {2, 2, 2}, {{0, 9, 9}, {0, 0, 0}, {0, 9, 9}}, {1, 2, 1}},
      {"ties go to the smaller position", {0, 0}, {1, 1}, {{1, 1}, {1, 1}}, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<int> path =
        synth::MinimumErrorCut(r.lo, r.hi, [&](int k, int p) { return r.cost[std::size_t(k)][std::size_t(p)]; });
    EXPECT_EQ(path, r.expected);
  }
}

gfx::Image LoadFixture(const std::string& name) {
  const std::string path = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/" + name;
  gfx::Image image;
  if (gfx::Failed(gfx::ReadImageFile(path, &image))) return {};
  for (std::uint32_t& texel : image.texels) texel |= 0xFF000000u;
  return image;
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

// The figures asked of sets made from natural photographs with 64-texel tiles, on every kind.
TEST(TileSynthesis, SetsFromExamplesOfSeveralKindsReachTheFigures) {
  struct Row {
    std::string name;
    gfx::Image example;
  } rows[] = {
      {"stone_pebbles.png", LoadFixture("stone_pebbles.png")},
      {"rock.png", LoadFixture("rock.png")},
      {"grass.png", LoadFixture("grass.png")},
      {"soil.png", LoadFixture("soil.png")},
      {"sand.png", LoadFixture("sand.png")},
      {"wood.jpg", LoadFixture("wood.jpg")},
      {"turbulence (made)", MakeTurbulence(320)},
      {"discs (made)", MakeDiscs(288)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_FALSE(r.example.empty()) << "fixture missing";
    synth::TileSetOptions options;
    options.example = &r.example;
    gfx::Image set;
    std::string error;
    ASSERT_TRUE(synth::MakeTileSet(options, &set, &error)) << error;
    ASSERT_EQ(set.width, 256);
    ExpectMatchingEdges(set);
    const synth::LayoutFigures f = synth::MeasureLayout(set, &r.example);
    std::printf("%-20s %3d x %3d: border/inner %.3f, periodic %.1f %%, corner spread %.2f, detail %.3f, "
                "mean offset %.1f, std offset %.1f\n",
                r.name.c_str(), r.example.width, r.example.height, f.borderInner, 100 * f.periodicShare,
                f.cornerSpread, f.detailRatio, f.meanOffset, f.spreadOffset);
    EXPECT_GE(f.borderInner, 0.9);
    EXPECT_LE(f.borderInner, 1.1);
    EXPECT_LE(f.periodicShare, 0.20);
    EXPECT_GE(f.cornerSpread, 0.5);
    EXPECT_GE(f.detailRatio, 0.85);
    EXPECT_LE(f.detailRatio, 1.15);
    EXPECT_LE(f.meanOffset, 6.0);
    EXPECT_LE(f.spreadOffset, 8.0);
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
    EXPECT_GE(f.cornerSpread, 0.5);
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
  gfx::Image set;
  std::string error;
  EXPECT_FALSE(synth::MakeTileSet(options, &set, &error));
  EXPECT_NE(error.find("need at least 96 x 96"), std::string::npos) << error;
  options.size = 128;  // 32-texel tiles need only 48 x 48
  EXPECT_TRUE(synth::MakeTileSet(options, &set, &error)) << error;
}

}  // namespace
