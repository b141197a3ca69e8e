// The stages around a span program, a vector of pixels at a time: depth test, perspective-correct
// varyings, the program, clamping, blending and the masked write. They do what the rasterizer's
// plain per-pixel stages do (rasterizer.cpp, the readable form), byte for byte; the device's
// pixel-by-pixel path uses those, and the tests hold one against the other.
#pragma once
#include "gfx/ref/rasterizer.h"

namespace gfx {

// Shades pixels [x, x + count) of row y (count <= kSpanPixels) through pipe.spanProgram, or
// pipe.gradientSpanProgram with the varyings' differences across each pixel's 2 x 2 quad as the
// rasterizer's QuadDifferences makes them. Lane k's attributes are base + k * step: depth, 1/w,
// then the varyings over w; one row down they change by rowStep.
void ShadeSpanVectorised(const PixelPipeline& pipe, const RenderTarget& target, int x, int y, int count,
                         const float* base, const float* step, const float* rowStep);

}  // namespace gfx
