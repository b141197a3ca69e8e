// The reference device's stages around a pixel program, one pixel at a time: the readable form
// that its span stages (gfx/ref/span_stages.h) are held to, byte for byte. Depth test, the
// perspective-correct varyings, their differences across the pixel's 2 x 2 quad, the program,
// clamping, blending and the write, for the pixels of a span as the rasterizer hands them over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>
#include "image/cpu_sampler.h"
#include "gfx/cpu_span.h"
#include "gfx/ref/rasterizer.h"
#include "tests/oracles/pixel_programs.h"

namespace oracle {

// [0, 1], NaN as 0.
inline float Saturate(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

// The differences of the perspective-correct varyings across the pixel (x, y)'s 2 x 2 quad
// (pixels (2i, 2j) to (2i + 1, 2j + 1)): along its own row for ddx, along its own column for ddy.
// The screen-linear attributes (1/w, then the varyings over w) are `at` at the pixel and change
// by `dx` per pixel across and `dy` per pixel down.
inline void QuadDifferences(int varyingCount, int x, int y, const float* at, const float* dx, const float* dy,
                            const float* varyings, float* ddx, float* ddy) {
  // The quad neighbour: one pixel to the right (+1) or left (-1), down (+1) or up (-1).
  const float sx = (x & 1) ? -1.0f : 1.0f, sy = (y & 1) ? -1.0f : 1.0f;
  const float wx = 1.0f / (at[0] + sx * dx[0]), wy = 1.0f / (at[0] + sy * dy[0]);
  for (int i = 0; i < varyingCount; ++i) {
    ddx[i] = ((at[1 + i] + sx * dx[1 + i]) * wx - varyings[i]) * sx;
    ddy[i] = ((at[1 + i] + sy * dy[1 + i]) * wy - varyings[i]) * sy;
  }
}

// Pixels [x, x + count) of row y through `program` with the pipeline's states (its own program
// unused). The attributes (depth, 1/w, then the varyings over w) of pixel k, the j-th of run
// r = k / kAttributeRun, are base[r] + j * step; one row down they change by rowStep. A program
// that does not read differences gets zero ones.
inline void ShadePixels(const gfx::PixelPipeline& pipe, Pixel program, const gfx::RenderTarget& target, int x, int y,
                        int count, const float (*base)[2 + gfx::kMaxVaryings], const float* step,
                        const float* rowStep) {
  const int n = pipe.varyingCount;
  for (int k = 0; k < count; ++k) {
    const std::size_t index = std::size_t(y) * std::size_t(target.width) + std::size_t(x + k);
    // 1. Depth test, less-or-equal.
    const float* run = base[k / gfx::kAttributeRun];
    const float place = float(k % gfx::kAttributeRun);
    const float z = Saturate(run[0] + place * step[0]);
    if (pipe.depthTest && !(z <= target.depth[index])) continue;
    // 2. Perspective-correct varyings: (v / w) / (1 / w).
    float at[1 + gfx::kMaxVaryings] = {}, varyings[gfx::kMaxVaryings] = {};
    for (int i = 0; i <= n; ++i) at[i] = run[1 + i] + place * step[1 + i];
    const float w = 1.0f / at[0];
    for (int i = 0; i < n; ++i) varyings[i] = at[1 + i] * w;
    // 3. The differences, when the program reads them, and the program, its colour clamped to
    //    what the buffer can hold.
    float ddx[gfx::kMaxVaryings] = {}, ddy[gfx::kMaxVaryings] = {};
    if (pipe.differences) QuadDifferences(n, x + k, y, at, step + 1, rowStep + 1, varyings, ddx, ddy);
    glm::vec4 c = program(varyings, ddx, ddy, pipe.constants, pipe.samplers);
    c = {Saturate(c.r), Saturate(c.g), Saturate(c.b), Saturate(c.a)};
    // 4. Blending: source * alpha + destination * (1 - alpha), alpha included.
    if (pipe.alphaBlend) c = c * c.a + gfx::UnpackTexel(target.colour[index]) * (1.0f - c.a);
    // 5. Write colour, and depth when the test is on.
    target.colour[index] = gfx::PackArgb(gfx::UnitToByte(c.a), gfx::UnitToByte(c.r), gfx::UnitToByte(c.g),
                                         gfx::UnitToByte(c.b));
    if (pipe.depthTest && pipe.depthWrite) target.depth[index] = z;
  }
}

}  // namespace oracle
