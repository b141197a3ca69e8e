// The random edge map: the system's one pseudo-random source and the N x N texture contents
// whose red and green bytes give each cell's west and north edge colours.
// The map's contents are those of a texture fill (one callback per texel, an ordered dither) whose
// callback draws two values a texel, written directly by FillRandomEdgeMap; this file does not
// create or upload device textures.
#pragma once
#include <cstddef>
#include <cstdint>
#include "image/image.h"
#include "image/status.h"

// State of the linear congruential generator: 1 at start, never reseeded by the program.
extern std::uint32_t g_nRandState;

// Advances g_nRandState to state * 214013 + 2531011 (mod 2^32) and returns its bits 16..30 (0..32767).
std::uint32_t NextRandom();

// The map's contents: row by row, each texel's red and green the next two random values scaled
// by the float nearest 1/32767 (red first) as bytes through the ordered dither, blue and alpha
// 0. Draws two values per texel; kErrInvalidCall, before any value is drawn, for an image without
// texels.
gfx::Status FillRandomEdgeMap(gfx::Image& map);
