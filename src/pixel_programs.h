// The tiling effect's pixel programs for the reference device, one file per mode in programs/:
// the same reads and arithmetic as their GLSL (shaders/), a span of pixels at a time on the best
// processor target this machine runs (Highway's dispatch: AVX-512, AVX2, SSE4 or scalar), each
// a gfx::CpuPixelProgram. Plain per-pixel forms that they are held to: tests/oracles.
#pragma once
#include <cstddef>

#include "gfx/cpu_span.h"

// The filtered modes' reads: at most 8 probes along the footprint, and a third of a level sharper
// than the footprint, since trilinear filtering at the footprint's own level blurs more than a box
// over the pixel would (measured against the truth by tests/texture_modes_test.cpp). The same
// constants are in shaders/filtered_read.glsl.
inline constexpr int kModeMaxAnisotropy = 8;
inline constexpr float kModeLodBias = -0.35f;

namespace programs {

// Each reads its constants and textures at the slots of shaders/tile_slots.table (slots::).
// The exact lookup: the tile set and the edge map; N and 1/N.
gfx::CpuPixelFunction WangPixelSpan;
// The plain read of a texture at the varyings (0, 1).
gfx::CpuPixelFunction SimplePixelSpan;
// The filtered modes read the varyings' differences. The filtered lookup, the repeated set and hex
// tiling: the tile set's chain (and the edge map); N (and 1/N) and the lod bias.
gfx::CpuPixelFunction FilteredWangPixelSpan;
gfx::CpuPixelFunction RepeatPixelSpan;
gfx::CpuPixelFunction HexPixelSpan;
// Stochastic tiling: the Gaussian form and its tables; N, the lod bias and the colour matrix.
gfx::CpuPixelFunction StochasticPixelSpan;
// The exact and the filtered lookup of a corner or three-colour set: the tile set (its chain) and
// the tile map; N, 1 / the set's tiles a side (and the lod bias).
gfx::CpuPixelFunction TileMapPixelSpan;
gfx::CpuPixelFunction FilteredTileMapPixelSpan;

// std::log2 of count floats as the filtered reads take their level of detail, a vector at a time
// (programs/log2_lanes-inl.h); for the test that holds it to the library bit for bit.
void Log2OfFloats(const float* in, float* out, std::size_t count);
// Whether it computes in lanes on the best target (not where it calls the library for every lane).
bool Log2OfFloatsInLanes();

}  // namespace programs
