// Seamlessness of the synthesized texture: the committed tile set rendered through the CPU lookup
// for several N and random maps shows no step across a cell border larger than the set's own steps,
// and on average no rougher steps across cell borders than just inside them; and the same measure
// tells a set whose tiles were moved. Relies on media/wang.bmp and the loader. (tilegen's own
// tests are in tilegen_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include <glm/common.hpp>
#include "image/image_load.h"
#include "src/random_edge_map.h"
#include "synth/wang_lookup.h"

namespace {

int Step(const glm::vec4& a, const glm::vec4& b) {
  const glm::vec4 d = glm::abs(a - b) * 255.0f;
  return int(std::lround(std::max({d.x, d.y, d.z})));
}

struct Summary {
  double p99 = 0, mean = 0;
};

// The largest step between neighbouring texels inside one tile of the set.
int WorstInnerStep(const gfx::Image& tiles) {
  const int t = tiles.width / 4;
  const gfx::CpuSampler read = EdgeMapSampler(tiles);  // texel-exact reads
  auto texel = [&](int x, int y) {
    return read.SamplePoint((float(x) + 0.5f) / float(tiles.width), (float(y) + 0.5f) / float(tiles.height));
  };
  int worst = 0;
  for (int y = 0; y < tiles.height; ++y)
    for (int x = 0; x < tiles.width; ++x) {
      if ((x + 1) % t != 0) worst = std::max(worst, Step(texel(x, y), texel(x + 1, y)));
      if ((y + 1) % t != 0) worst = std::max(worst, Step(texel(x, y), texel(x, y + 1)));
    }
  return worst;
}

Summary Summarize(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  Summary s;
  s.p99 = v[v.size() * 99 / 100];
  double sum = 0;
  for (int x : v) sum += x;
  s.mean = sum / double(v.size());
  return s;
}

// Steps of the synthesized texture, at one pixel per tile-set texel, across the cell borders
// (the last pixel of one cell against the first of the next, wrapping at the plane's edge) and
// one pixel further in on both sides. Large N looks at a band of cells only.
void MeasureSeams(const gfx::Image& map, const gfx::Image& tiles, std::vector<int>& border,
                  std::vector<int>& near) {
  const int n = map.width, t = tiles.width / 4, side = n * t;
  const float fn = float(n), invN = 1.0f / fn;
  const gfx::CpuSampler edges = EdgeMapSampler(map), set = TileSetSampler(tiles);
  auto at = [&](int px, int py) {
    px = (px % side + side) % side;
    py = (py % side + side) % side;
    return WangPixel((float(px) + 0.5f) / float(side), (float(py) + 0.5f) / float(side), fn, invN, edges, set);
  };
  const int cells = std::min(n, 12);  // cells 0..cells-1 and the wrap from cell n-1 to 0
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j)
      for (int k = 0; k < t; ++k) {
        const int x = i * t, y = j * t + k;  // vertical border at x, pixel row y
        border.push_back(Step(at(x - 1, y), at(x, y)));
        near.push_back(Step(at(x, y), at(x + 1, y)));
        near.push_back(Step(at(x - 2, y), at(x - 1, y)));
        const int bx = i * t + k, by = j * t;  // horizontal border at by, pixel column bx
        border.push_back(Step(at(bx, by - 1), at(bx, by)));
        near.push_back(Step(at(bx, by), at(bx, by + 1)));
        near.push_back(Step(at(bx, by - 2), at(bx, by - 1)));
      }
}

TEST(Seamless, SynthesizedTextureHasNoSeams) {
  std::vector<gfx::Image> levels;
  std::string error;
  ASSERT_EQ(gfx::LoadTextureImage(WANGTILES_SOURCE_DIR "/media/wang.bmp", levels, &error), gfx::kOk) << error;
  const gfx::Image& tiles = levels[0];
  const int worstInner = WorstInnerStep(tiles);
  std::mt19937 rng(12345);
  for (int n : {1, 2, 7, 32, 256})
    for (int trial = 0; trial < 3; ++trial) {
      gfx::Image map;
      if (trial == 0) {
        g_nRandState = 1;
        map = gfx::Image(n, n);
        ASSERT_EQ(FillRandomEdgeMap(map), gfx::kOk);
      } else {
        map = gfx::Image(n, n);
        for (auto& texel : map.texels) texel = gfx::PackArgb(0, rng() & 0xFF, rng() & 0xFF, 0);
      }
      std::vector<int> border, near;
      MeasureSeams(map, tiles, border, near);
      const Summary b = Summarize(border), in = Summarize(near);
      EXPECT_LE(border.back(), worstInner) << "N " << n << " map " << trial;
      EXPECT_LE(b.mean, 1.2 * in.mean) << "N " << n << " map " << trial;
    }
}

// The same measure tells a broken set: with its tiles moved to other places (columns swapped in
// pairs, rows shifted by two), tiles no longer carry the edges their places promise.
TEST(Seamless, MeasureSeesMovedTiles) {
  std::vector<gfx::Image> levels;
  ASSERT_EQ(gfx::LoadTextureImage(WANGTILES_SOURCE_DIR "/media/wang.bmp", levels), gfx::kOk);
  gfx::Image moved = levels[0];
  const int t = moved.width / 4;
  for (int y = 0; y < moved.height; ++y)
    for (int x = 0; x < moved.width; ++x) {
      const int c = (x / t) ^ 1, r = (y / t + 2) % 4;
      moved.at(x, y) = levels[0].at(c * t + x % t, r * t + y % t);
    }
  g_nRandState = 1;
  gfx::Image map(7, 7);
  ASSERT_EQ(FillRandomEdgeMap(map), gfx::kOk);
  std::vector<int> border, near;
  MeasureSeams(map, moved, border, near);
  const Summary b = Summarize(border), in = Summarize(near);
  EXPECT_GT(b.mean, 1.2 * in.mean) << "border mean " << b.mean << ", next to borders " << in.mean;
}

}  // namespace
