// The seam figures: on a set pieced together from known parts of an example, the pairs joined by
// the source map and those found from the example's colours alone are the same, and are exactly the
// pairs where the parts meet; a set whose layout is the example's own texture joins nothing and keeps
// its autocorrelation; and bad input is refused with the reason.
// Relies on the synth library only: every picture here is made in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>
#include "synth/seam_figures.h"

namespace {

// A 64 x 64 example of random colours: no two pairs of neighbours share their colours.
gfx::Image RandomExample() {
  std::mt19937 rng(17);
  gfx::Image example(64, 64);
  for (std::uint32_t& t : example.texels) t = gfx::PackArgb(0xFF, rng() & 0xFF, rng() & 0xFF, rng() & 0xFF);
  return example;
}

// A 32 x 32 set of 8 x 8 tiles, each tile's left half copied from one 4 x 8 block of the example
// and its right half from another (32 blocks, none next to another), and texel (5, 5) of tile 0 a
// colour the example does not have, with no source.
struct PiecedSet {
  gfx::Image set{32, 32};
  synth::SourceMap sources{32, 32};
};

PiecedSet MakePiecedSet(const gfx::Image& example) {
  PiecedSet p;
  for (int tile = 0; tile < 16; ++tile)
    for (int half = 0; half < 2; ++half) {
      const int block = 2 * tile + half, bx = (block % 8) * 8, by = (block / 8) * 16;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
          const int tx = (tile % 4) * 8 + half * 4 + x, ty = (tile / 4) * 8 + y;
          p.set.at(tx, ty) = example.at(bx + x, by + y);
          p.sources.Set(tx, ty, bx + x, by + y);
        }
    }
  std::uint32_t fresh = gfx::PackArgb(0xFF, 1, 2, 3);
  for (std::uint32_t t : example.texels) EXPECT_NE(t, fresh) << "pick another fresh colour";
  p.set.at(5, 5) = fresh;
  p.sources.Set(5, 5, -1, -1);
  return p;
}

TEST(SeamFigures, SourcesAndColoursFindTheSameJoinedPairs) {
  const gfx::Image example = RandomExample();
  const PiecedSet p = MakePiecedSet(example);
  const synth::SeamLayout layout = synth::LayOut(p.set);
  ASSERT_FALSE(layout.texel.empty());
  const std::vector<std::uint8_t> bySources = synth::JoinedBySources(layout, p.sources);
  const std::vector<std::uint8_t> byColours = synth::JoinedByColours(layout, p.set, example);
  EXPECT_EQ(bySources, byColours);

  // Joined: where the two halves of a tile meet, every cell border, and the fresh texel's four
  // pairs wherever tile 0 lies.
  const int unknown = 5 * 32 + 5;
  long wrong = 0, joined = 0;
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x) {
      const std::size_t p0 = std::size_t(y) * layout.width + x;
      const std::int32_t a = layout.texel[p0];
      const std::int32_t east = layout.texel[std::size_t(y) * layout.width + (x + 1) % layout.width];
      const std::int32_t south = layout.texel[std::size_t((y + 1) % layout.height) * layout.width + x];
      const bool eastJoined = x % 8 == 3 || x % 8 == 7 || a == unknown || east == unknown;
      const bool southJoined = y % 8 == 7 || a == unknown || south == unknown;
      wrong += eastJoined != bool(bySources[p0] & 1);
      wrong += southJoined != bool(bySources[p0] & 2);
      joined += eastJoined + southJoined;
    }
  EXPECT_EQ(wrong, 0);

  synth::SeamFigures fromSources, fromColours;
  std::string error;
  ASSERT_TRUE(synth::MeasureSeams(p.set, p.sources, example, &fromSources, &error)) << error;
  ASSERT_TRUE(synth::FindSeams(p.set, example, &fromColours, &error)) << error;
  EXPECT_EQ(fromSources.joinedPairs, joined);
  EXPECT_EQ(fromColours.joinedPairs, joined);
  EXPECT_EQ(fromSources.pairs, 2L * layout.width * layout.height);
  EXPECT_DOUBLE_EQ(fromSources.seamContrast, fromColours.seamContrast);
  EXPECT_DOUBLE_EQ(fromSources.seamP95Share, fromColours.seamP95Share);
  // Random colours step as much across a seam as anywhere else.
  EXPECT_NEAR(fromSources.seamContrast, 1.0, 0.1);
  EXPECT_NEAR(fromSources.seamP95Share, 0.05, 0.02);
}

// A smooth pattern with the tile's period, and grain on it.
gfx::Image PeriodicPicture(int width, int height, int period) {
  std::mt19937 rng(5);
  gfx::Image image(width, height);
  const double k = 2 * M_PI / period;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int grain = int(rng() % 9);
      const int v = int(std::lround(120 + 80 * std::sin(k * (x % period)) * std::cos(k * (y % period)))) + grain;
      image.at(x, y) = gfx::PackArgb(0xFF, std::uint32_t(v), std::uint32_t(v), std::uint32_t(v / 2));
    }
  return image;
}

// Sixteen copies of one tile that continues into itself, its example the same texture three tiles
// wide: every pair of the layout stands in the example, so nothing is joined, and the layout's
// autocorrelation is the example's.
TEST(SeamFigures, ACopyOfTheExampleJoinsNothing) {
  const int t = 32;
  const gfx::Image tile = PeriodicPicture(t, t, t);
  gfx::Image set(4 * t, 4 * t), example(3 * t, 3 * t);
  for (int y = 0; y < set.height; ++y)
    for (int x = 0; x < set.width; ++x) set.at(x, y) = tile.at(x % t, y % t);
  for (int y = 0; y < example.height; ++y)
    for (int x = 0; x < example.width; ++x) example.at(x, y) = tile.at(x % t, y % t);
  synth::SeamFigures f;
  std::string error;
  ASSERT_TRUE(synth::FindSeams(set, example, &f, &error)) << error;
  EXPECT_EQ(f.joinedPairs, 0);
  EXPECT_GT(f.pairs, 0);
  EXPECT_EQ(f.seamContrast, 0.0);  // "none": there is no seam to measure
  EXPECT_EQ(f.seamP95Share, 0.0);
  EXPECT_GT(f.exampleCorrelationLength, 1.0);
  EXPECT_NEAR(f.correlationLength, 1.0, 0.05);
  EXPECT_NEAR(f.latticePeak, 0.0, 0.05);
}

// Sixteen copies of a 32-texel piece of a pattern whose period is 24: the layout repeats at the
// tile's period, where the example's own autocorrelation is negative.
TEST(SeamFigures, ARepeatedTileShowsALattice) {
  const int t = 32;
  const gfx::Image pattern = PeriodicPicture(4 * t, 4 * t, 24);
  gfx::Image set(4 * t, 4 * t);
  for (int y = 0; y < set.height; ++y)
    for (int x = 0; x < set.width; ++x) set.at(x, y) = pattern.at(x % t, y % t);
  synth::SeamFigures f;
  std::string error;
  ASSERT_TRUE(synth::FindSeams(set, pattern, &f, &error)) << error;
  EXPECT_GT(f.latticePeak, 1.0);  // about 1 - cos(2 pi 32 / 24) = 1.5
  EXPECT_GT(f.joinedPairs, 0);
}

TEST(SeamFigures, BadInputIsRefusedWithTheReason) {
  const gfx::Image example = RandomExample();
  const PiecedSet p = MakePiecedSet(example);
  struct Row {
    const char* what;
    gfx::Image set, example;
    synth::SourceMap sources;
    const char* reason;
  } rows[] = {
      {"a set too small", gfx::Image(16, 16), example, synth::SourceMap(16, 16), "too small"},
      {"sides not multiples of 4", gfx::Image(34, 32), example, synth::SourceMap(34, 32), "too small"},
      {"an example of one texel", p.set, gfx::Image(1, 1), p.sources, "smaller than 2 x 2"},
      {"a source map of another size", p.set, example, synth::SourceMap(16, 32), "not the tile set's size"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    synth::SeamFigures f;
    std::string error;
    EXPECT_FALSE(synth::MeasureSeams(r.set, r.sources, r.example, &f, &error));
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    if (r.sources.width == r.set.width) {  // the finder needs no source map
      error.clear();
      EXPECT_FALSE(synth::FindSeams(r.set, r.example, &f, &error));
      EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
  }
}

}  // namespace
