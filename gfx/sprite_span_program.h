// The sprite's pixel program over a span of pixels for the reference device: stage 0 read at the
// varyings (0, 1) times the vertex colour in varyings 2..5, as SpritePixelProgram does it pixel by
// pixel, chosen at run time for the processor.
#pragma once
#include "gfx/cpu_span.h"

namespace gfx {

void SpritePixelSpan(const CpuPixelSpan& in, const glm::vec4* constants, const CpuSampler* samplers,
                     CpuSpanColour& out);

}  // namespace gfx
