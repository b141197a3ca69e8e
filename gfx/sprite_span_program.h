// The sprite's pixel program over a span of pixels for the reference device: stage 0 read at the
// varyings (0, 1) times the vertex colour in varyings 2..5, on the best target the processor runs.
#pragma once
#include "gfx/cpu_span.h"

namespace gfx {

void SpritePixelSpan(const CpuPixelSpan& in, const CpuPixelSpan& ddx, const CpuPixelSpan& ddy, const glm::vec4* constants,
                     const CpuSampler* samplers, CpuSpanColour& out);

}  // namespace gfx
