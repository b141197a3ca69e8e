// The stages around a pixel program, a vector of pixels at a time: depth test, perspective-correct
// varyings, the varyings' differences, the program, clamping, blending and the masked write. The
// tests hold them to plain per-pixel stages (tests/oracles/pixel_stages.h), byte for byte.
#pragma once
#include "gfx/ref/rasterizer.h"

namespace gfx {

// Shades pixels [x, x + count) of row y (count <= kSpanPixels) through pipe.program, with the
// varyings' differences across each pixel's 2 x 2 quad when it reads them. The attributes (depth,
// 1/w, then the varyings over w) of lane k, the j-th pixel of run r = k / kAttributeRun, are
// base[r] + j * step; one row down they change by rowStep.
void ShadeSpanVectorised(const PixelPipeline& pipe, const RenderTarget& target, int x, int y, int count,
                         const float (*base)[2 + kMaxVaryings], const float* step, const float* rowStep);

}  // namespace gfx
