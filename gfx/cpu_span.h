// A span of pixels for the reference device's vectorised pixel programs: up to kSpanPixels
// neighbouring pixels of one row, their varyings laid out lane by lane (structure of arrays).
// Lanes outside the primitive carry extrapolated values; a program must read them safely.
#pragma once
#include "gfx/device.h"

namespace gfx {

inline constexpr int kSpanPixels = 8;

struct CpuPixelSpan {
  alignas(32) float varyings[kMaxVaryings][kSpanPixels];  // perspective-correct, lane k = pixel x + k
};

// A span program's colours, one array per channel, before clamping to [0, 1].
struct CpuSpanColour {
  alignas(32) float r[kSpanPixels];
  alignas(32) float g[kSpanPixels];
  alignas(32) float b[kSpanPixels];
  alignas(32) float a[kSpanPixels];
};

}  // namespace gfx
