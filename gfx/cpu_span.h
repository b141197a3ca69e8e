// A span of pixels for the reference device's vectorised pixel programs: up to kSpanPixels
// neighbouring pixels of one row, their varyings laid out lane by lane (structure of arrays).
// Lanes outside the primitive carry extrapolated values; a program must read them safely.
#pragma once
#include "gfx/device.h"

namespace gfx {

// 16: the width of AVX-512's float vectors, which a span fills; narrower targets take it in parts.
inline constexpr int kSpanPixels = 16;
// Along a span the rasterizer evaluates the attributes afresh every kAttributeRun pixels and adds
// each pixel's offset within the run in float, so a pixel's values do not depend on the span's width.
inline constexpr int kAttributeRun = 8;
inline constexpr int kSpanRuns = kSpanPixels / kAttributeRun;
static_assert(kSpanRuns == 2, "the span stages pick a lane's run out of two");

struct CpuPixelSpan {
  alignas(64) float varyings[kMaxVaryings][kSpanPixels];  // perspective-correct, lane k = pixel x + k
};

// A span program's colours, one array per channel, before clamping to [0, 1].
struct CpuSpanColour {
  alignas(64) float r[kSpanPixels];
  alignas(64) float g[kSpanPixels];
  alignas(64) float b[kSpanPixels];
  alignas(64) float a[kSpanPixels];
};

}  // namespace gfx
