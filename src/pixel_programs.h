// The span forms of the tiling effect's pixel programs for the reference device, one file per mode
// in programs/: the same reads and arithmetic as their GLSL, a vector of pixels at a time, on the
// best processor target this machine runs (Highway's dispatch: AVX-512, AVX2, SSE4 or scalar).
#pragma once
#include "gfx/cpu_span.h"

// s0 the tile set, s1 the edge map; c0.x = N, c1.x = 1/N.
void WangPixelSpan(const gfx::CpuPixelSpan& in, const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
// StochasticPixel (filtered_lookup.h) with the differences of the varyings: s0 the Gaussian form,
// s1 its tables; c0.x = N, c2.x = lod bias, c3..c6 the colour matrix.
void StochasticPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                         const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
// FilteredWangPixel, RepeatPixel and HexPixel (filtered_lookup.h) with the differences of the
// varyings: c0.x = N, c1.x = 1/N, c2.x = lod bias; s0 the tile set's chain, s1 the edge map.
void FilteredWangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                           const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
void RepeatPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                     const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
void HexPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                  const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out);
// s0 read at the varyings (0, 1).
void SimplePixelSpan(const gfx::CpuPixelSpan& in, const glm::vec4* c, const gfx::CpuSampler* s,
                     gfx::CpuSpanColour& out);
