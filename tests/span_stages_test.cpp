// The reference device's span stages against their plain per-pixel form (tests/oracles): the same
// colour and depth bytes for spans of every length (within one run of attributes and across two),
// at odd and even pixels and rows, with and
// without the depth test, depth writes, blending and the varyings' differences, with attributes
// that leave [0, 1] and a line's pixel (a span of one that changes by nothing), on every compiled
// processor target this machine runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>
#include "gfx/ref/span_stages.h"
#include "tests/oracles/pixel_programs.h"
#include "tests/oracles/pixel_stages.h"
#include "tests/simd_targets.h"

namespace {

// A colour from everything a program is given: the varyings (some outside [0, 1]) and their
// differences, scaled so that they move the bytes.
glm::vec4 Everything(const float* v, const float* ddx, const float* ddy, const glm::vec4* c, const gfx::CpuSampler*) {
  return {v[0] * c[0].x, v[1] + 8.0f * ddx[0], 0.5f + 8.0f * ddy[1] - v[2], v[2] * 1.3f - 0.1f};
}

struct Case {
  const char* name;
  int x, y, count;
  bool depthTest, depthWrite, alphaBlend, differences;
  bool still = false;  // a line's pixel: nothing changes along the span or down
};

TEST(SpanStages, SpansEqualThePlainStages) {
  const Case cases[] = {
      {"full span, everything on", 4, 1, 16, true, true, true, true},
      {"full span at an odd pixel and row", 5, 3, 16, true, true, false, true},
      {"one pixel", 7, 0, 1, true, true, false, true},
      {"three pixels, blended", 2, 2, 3, true, false, true, false},
      {"seven pixels, no depth test", 1, 1, 7, false, true, true, true},
      {"one run and one pixel of the next", 3, 1, 9, true, true, true, true},
      {"depth test without writes", 0, 0, 12, true, false, false, false},
      {"no differences", 3, 0, 13, true, true, true, false},
      {"a line's pixel", 6, 3, 1, true, true, true, true, true},
  };
  constexpr int kWidth = 24, kHeight = 4;
  std::uint32_t state = 12345;
  auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
  auto unit = [&] { return float(next() & 0xFFFF) / 65535.0f; };
  const glm::vec4 constants[gfx::kMaxConstants] = {glm::vec4(1.2f)};
  const gfx::CpuSampler samplers[gfx::kMaxTextureStages] = {};
  ForEachSimdTarget([&] {
    for (const Case& c : cases) {
      for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
        gfx::PixelPipeline pipe;
        pipe.program = oracle::PerPixel<Everything>;
        pipe.differences = c.differences;
        pipe.constants = constants;
        pipe.samplers = samplers;
        pipe.varyingCount = 3;
        pipe.depthTest = c.depthTest;
        pipe.depthWrite = c.depthWrite;
        pipe.alphaBlend = c.alphaBlend;
        pipe.bounds = {0, 0, kWidth, kHeight};
        // Depth a little either side of the buffer's, 1/w in [0.25, 1.25], varyings over w in
        // [-0.5, 1.5]; small steps along and down the span.
        // The second run's start a little off where the first run's steps lead, as the
        // rasterizer's evaluation in double puts it.
        float base[gfx::kSpanRuns][2 + gfx::kMaxVaryings] = {}, step[2 + gfx::kMaxVaryings] = {},
              rowStep[2 + gfx::kMaxVaryings] = {};
        base[0][0] = unit(), base[0][1] = 0.25f + unit();
        for (int i = 2; i < 5; ++i) base[0][i] = 2.0f * unit() - 0.5f;
        if (!c.still)
          for (int i = 0; i < 5; ++i) step[i] = 0.02f * (unit() - 0.5f), rowStep[i] = 0.02f * (unit() - 0.5f);
        for (int i = 0; i < 5; ++i)
          base[1][i] = base[0][i] + float(gfx::kAttributeRun) * step[i] * (c.still ? 1.0f : 1.0f + 1e-6f * unit());
        std::vector<std::uint32_t> colour(kWidth * kHeight);
        std::vector<float> depth(kWidth * kHeight);
        for (std::uint32_t& t : colour) t = next() * 2654435761u;
        for (float& z : depth) z = unit();
        std::vector<std::uint32_t> plainColour = colour;
        std::vector<float> plainDepth = depth;
        gfx::ShadeSpanVectorised(pipe, {colour.data(), depth.data(), kWidth, kHeight}, c.x, c.y, c.count, base, step,
                                 rowStep);
        oracle::ShadePixels(pipe, Everything, {plainColour.data(), plainDepth.data(), kWidth, kHeight}, c.x, c.y,
                            c.count, base, step, rowStep);
        EXPECT_EQ(colour, plainColour);
        for (std::size_t k = 0; k < depth.size(); ++k) EXPECT_EQ(depth[k], plainDepth[k]) << "pixel " << k;
      }
    }
  });
}

}  // namespace
