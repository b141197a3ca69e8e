// Tests of the random source, the texture fill and the random edge map contents.
// Relies on the known first values of the sequence; each test sets g_nRandState itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "tests/simd_targets.h"
#include "gfx/ordered_dither.h"
#include "gfx/std_fallbacks.h"
#include "tests/oracles/texture_fill.h"
#include "src/random_edge_map.h"

namespace {

// Starting state after `draws` values have been drawn from the initial state.
std::uint32_t StateAfter(unsigned draws) {
  g_nRandState = 1;
  for (unsigned i = 0; i < draws; ++i) NextRandom();
  return g_nRandState;
}

TEST(NextRandom, FirstValuesFromTheInitialState) {
  g_nRandState = 1;
  const std::uint32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (std::uint32_t value : expected) EXPECT_EQ(NextRandom(), value);
}

// The map's contents as the program makes them.
gfx::Status BuildEdgeMap(int n, gfx::Image* map) {
  *map = gfx::Image(n, n);
  return FillRandomEdgeMap(*map);
}

// The program's map writes the bytes a texture fill through FillRandomTexel gives and leaves the
// generator where it leaves it: every side, odd and even (the dither counts odd rows from the
// right; rows of 2N values end inside or at the end of a vector), from states along the
// sequence, on every processor target the fill is compiled for and this machine runs.
TEST(RandomEdgeMap, SameBytesAsTheFillThroughFillRandomTexel) {
  ForEachSimdTarget([] {
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 32, 33, 255, 256}) {
      for (std::uint32_t seed : {1u, 0x1BA3E801u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "N = " << n << ", state " << seed);
        gfx::Image direct(n, n), filled(n, n);
        g_nRandState = seed;
        ASSERT_EQ(FillRandomEdgeMap(direct), gfx::kOk);
        const std::uint32_t stateDirect = g_nRandState;
        g_nRandState = seed;
        ASSERT_EQ(oracle::FillImage(filled, oracle::FillRandomTexel, nullptr), gfx::kOk);
        EXPECT_EQ(direct.texels, filled.texels);
        EXPECT_EQ(stateDirect, g_nRandState);
      }
    }
  });
}

TEST(RandomEdgeMap, FirstBuildAt32) {
  g_nRandState = 1;
  gfx::Image map;
  ASSERT_EQ(BuildEdgeMap(32, &map), gfx::kOk);
  ASSERT_EQ(map.width, 32);
  ASSERT_EQ(map.height, 32);
  struct Row { int x, y; unsigned red, green; } rows[] = {
      {0, 0, 1, 144}, {1, 0, 49, 206}, {2, 0, 150, 123}, {3, 0, 89, 228}, {31, 0, 173, 14},
      {0, 1, 2, 234}, {31, 1, 184, 121}, {0, 31, 60, 28},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "texel (" << r.x << ", " << r.y << ")");
    EXPECT_EQ(gfx::RedOf(map.at(r.x, r.y)), r.red);
    EXPECT_EQ(gfx::GreenOf(map.at(r.x, r.y)), r.green);
  }
  for (std::uint32_t t : map.texels) ASSERT_EQ(t & 0xFF0000FFu, 0u) << "blue and alpha stay 0";
  EXPECT_EQ(g_nRandState, 0x1BA3E801u);
}

TEST(RandomEdgeMap, FirstBuildAtOne) {
  g_nRandState = 1;
  gfx::Image map;
  ASSERT_EQ(BuildEdgeMap(1, &map), gfx::kOk);
  ASSERT_EQ(map.texels.size(), 1u);
  EXPECT_EQ(map.texels[0], gfx::PackArgb(0, 1, 144, 0));
}

// A rebuild continues the sequence: 33 x 33 right after the first 32 x 32 build starts at draw 2049.
TEST(RandomEdgeMap, RebuildContinuesTheSequence) {
  g_nRandState = 1;
  gfx::Image first, second;
  ASSERT_EQ(BuildEdgeMap(32, &first), gfx::kOk);
  ASSERT_EQ(BuildEdgeMap(33, &second), gfx::kOk);
  EXPECT_EQ(g_nRandState, StateAfter(2 * 32 * 32 + 2 * 33 * 33));

  // Texel (0, 0) of the second build: values 2049 (red) and 2050 (green), offset 31/32.
  g_nRandState = StateAfter(2048);
  const float s = gfx::BitCast<float>(std::uint32_t{0x38000100});
  const float red = float(NextRandom()) * s, green = float(NextRandom()) * s;
  EXPECT_EQ(gfx::RedOf(second.at(0, 0)), gfx::ComponentToByte(red, 31.0f / 32.0f));
  EXPECT_EQ(gfx::GreenOf(second.at(0, 0)), gfx::ComponentToByte(green, 31.0f / 32.0f));
  EXPECT_NE(first.texels, std::vector<std::uint32_t>(second.texels.begin(), second.texels.begin() + 1024));
}

// A map without texels, or no texture to fill, is refused before any value is drawn.
TEST(RandomEdgeMap, BadSizeDrawsNothing) {
  g_nRandState = 1;
  gfx::Image map;
  EXPECT_EQ(BuildEdgeMap(0, &map), gfx::kErrInvalidCall);
  EXPECT_EQ(oracle::FillImage(map, oracle::FillRandomTexel, nullptr), gfx::kErrInvalidCall);
  EXPECT_EQ(oracle::FillTexture(nullptr, oracle::FillRandomTexel, nullptr), gfx::kErrInvalidCall);
  EXPECT_EQ(g_nRandState, 1u);
}

// Records the coordinates the fill hands to its callback.
struct FillLog {
  std::vector<glm::vec2> centres;
  glm::vec2 size{0};
};

void RecordTexel(glm::vec4* out, const glm::vec2* texCoord, const glm::vec2* texelSize, void* userData) {
  auto* log = static_cast<FillLog*>(userData);
  log->centres.push_back(*texCoord);
  log->size = *texelSize;
  // x -> red, y -> green, z -> blue, w -> alpha: four distinguishable values.
  *out = glm::vec4(1.0f, 0.5f, 0.25f, 0.0f);
}

TEST(FillImage, VisitsRowsInOrderWithCentresAndPacksChannels) {
  gfx::Image image(3, 2);
  FillLog log;
  ASSERT_EQ(oracle::FillImage(image, RecordTexel, &log), gfx::kOk);
  ASSERT_EQ(log.centres.size(), 6u);
  const glm::vec2 expected[] = {{1 / 6.f, .25f}, {.5f, .25f}, {5 / 6.f, .25f},
                                {1 / 6.f, .75f}, {.5f, .75f}, {5 / 6.f, .75f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(log.centres[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(log.centres[i].y, expected[i].y) << i;
  }
  EXPECT_FLOAT_EQ(log.size.x, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(log.size.y, 0.5f);
  // Texel (0, 0): offset 31/32. 1.0 -> 255, 0.5 -> floor(127.5 + 0.97) = 128, 0.25 -> 64, 0 -> 0.
  EXPECT_EQ(image.at(0, 0), gfx::PackArgb(0, 255, 128, 64));
}

TEST(FillImage, NullCallbackOrEmptyImageIsAnInvalidCall) {
  gfx::Image image(2, 2, 0x12345678u);
  EXPECT_EQ(oracle::FillImage(image, nullptr, nullptr), gfx::kErrInvalidCall);
  EXPECT_EQ(image.texels, std::vector<std::uint32_t>(4, 0x12345678u));
  gfx::Image empty;
  FillLog log;
  EXPECT_EQ(oracle::FillImage(empty, RecordTexel, &log), gfx::kErrInvalidCall);
  EXPECT_TRUE(log.centres.empty());
}

// The dither index m FillImage used at texel (x, y) of an image `width` texels wide, read back
// from its bytes: a constant component of (1 - (2j + 1) / 32 + 1 / 64) / 255 comes out as 1
// exactly where the offset (2m + 1) / 32 has m >= j, so m is the number of such j from 1 to 15.
int DitherIndexAt(int x, int y, int width) {
  int m = 0;
  for (int j = 1; j < 16; ++j) {
    float value = (1.0f - float(2 * j + 1) / 32.0f + 1.0f / 64.0f) / 255.0f;
    gfx::Image image(width, y + 1);
    auto constant = [](glm::vec4* out, const glm::vec2*, const glm::vec2*, void* v) {
      *out = glm::vec4(*static_cast<const float*>(v));
    };
    EXPECT_EQ(oracle::FillImage(image, constant, &value), gfx::kOk);
    if (gfx::RedOf(image.at(x, y)) == 1) ++m;
  }
  return m;
}

// The dither table, odd rows counted from the right: offsets (2m + 1) / 32.
TEST(FillImage, DitherOffsets) {
  struct Row { int x, y, width, m; } rows[] = {
      {0, 0, 32, 15}, {1, 0, 32, 7}, {3, 0, 32, 5}, {0, 1, 32, 9},  // k = 31 -> column 3
      {31, 1, 32, 3}, {0, 2, 32, 12}, {0, 3, 32, 10}, {1, 3, 5, 10},  // 5 wide: k = 3
      {0, 4, 32, 15},
  };
  for (const Row& r : rows)
    EXPECT_EQ(DitherIndexAt(r.x, r.y, r.width), r.m) << r.x << "," << r.y;
}

// Conversion: clamp, then floor(v * 255 + d) with toward-zero single-precision steps.
TEST(FillImage, ComponentConversion) {
  const float s = gfx::BitCast<float>(std::uint32_t{0x38000100});
  struct Row { float v, d; unsigned byte; } rows[] = {
      {0.0f, 31 / 32.f, 0}, {32767 * s, 1 / 32.f, 255}, {2.0f, 31 / 32.f, 255}, {-1.0f, 31 / 32.f, 0},
      {std::nanf(""), 31 / 32.f, 0}, {16323 * s, 31 / 32.f, 127}, {16444 * s, 1 / 32.f, 128},
  };
  for (const Row& r : rows) EXPECT_EQ(gfx::ComponentToByte(r.v, r.d), r.byte) << r.v << " " << r.d;
  // Every value the random texel can produce gives floor(v * 255 + d) of the exact float product.
  for (int value = 0; value <= 32767; ++value)
    for (int m : {0, 7, 15}) {
      const float v = float(value) * s, d = float(2 * m + 1) / 32.0f;
      ASSERT_EQ(gfx::ComponentToByte(v, d), unsigned(std::floor(double(v) * 255.0 + double(d))))
          << value << " " << m;
    }
}

}  // namespace
