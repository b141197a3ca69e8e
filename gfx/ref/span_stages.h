// The stages around a pixel program, a vector of pixels at a time: depth test, perspective-correct
// varyings, the varyings' differences, the program, clamping, blending and the masked write. The
// tests hold them to plain per-pixel stages (tests/oracles/pixel_stages.h), byte for byte.
#pragma once
#include "gfx/ref/rasterizer.h"

namespace gfx {

// Shades pixels [x, x + count) of row y (count <= kSpanPixels) through pipe.program, with the
// varyings' differences across each pixel's 2 x 2 quad when it reads them. Lane k's attributes are base + k * step: depth, 1/w,
// then the varyings over w; one row down they change by rowStep.
void ShadeSpanVectorised(const PixelPipeline& pipe, const RenderTarget& target, int x, int y, int count,
                         const float* base, const float* step, const float* rowStep);

}  // namespace gfx
