// The tiling effect's pixel programs for the reference device, one file per mode in programs/:
// the same reads and arithmetic as their GLSL (shaders/), a span of pixels at a time on the best
// processor target this machine runs (Highway's dispatch: AVX-512, AVX2, SSE4 or scalar), each
// a gfx::CpuPixelProgram. Plain per-pixel forms that they are held to: tests/oracles.
#pragma once
#include "gfx/cpu_span.h"

// The filtered modes' reads: at most 8 probes along the footprint, and a third of a level sharper
// than the footprint, since trilinear filtering at the footprint's own level blurs more than a box
// over the pixel would (measured against the truth by tests/texture_modes_test.cpp). The same
// constants are in shaders/filtered_read.glsl.
inline constexpr int kModeMaxAnisotropy = 8;
inline constexpr float kModeLodBias = -0.35f;

namespace programs {

// The exact lookup: c0.x = N, c1.x = 1/N; s0 the tile set, s1 the edge map.
void WangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                   const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
// The plain read of s0 at the varyings (0, 1).
void SimplePixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                     const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
// The filtered modes read the varyings' differences. The filtered lookup, the repeated set and hex
// tiling: c0.x = N, c1.x = 1/N, c2.x = lod bias; s0 the tile set's chain, s1 the edge map.
void FilteredWangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                           const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
void RepeatPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                     const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
void HexPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                  const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
// Stochastic tiling: c0.x = N, c2.x = lod bias, c3..c6 the colour matrix; s0 the Gaussian form,
// s1 its tables.
void StochasticPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                         const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);

}  // namespace programs
