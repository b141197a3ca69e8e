// The built-in procedural tile set: irregular flagstones in soil joints, lit from the upper left.
// Each stone is one cell of a cellular pattern whose centres come from the stone layout, so stones
// cross tile borders whole. Relies on the stone layout and stb_perlin; it writes no files.
#pragma once
#include <cstdint>
#include <string>
#include "gfx/image.h"

namespace tilegen {

// The 4 x 4 tile set as a size x size image, alpha 0xFF. False with `error` set when the size is
// not a multiple of 4 of at least 32 (smaller tiles cannot hold the stones) or the layout fails.
bool MakeStoneTileSet(int size, std::uint32_t seed, gfx::Image* out, std::string* error);

}  // namespace tilegen
