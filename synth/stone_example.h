// The built-in stone texture: irregular flagstones in soil joints, lit from the upper left, as one
// large picture that repeats with its own side. It is the example the default tile set is made
// from. Relies on stb_perlin; it writes no files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "image/image.h"

namespace synth {

// The side of the stone picture made for tiles of side `tile`.
int StoneExampleSide(int tile);

// A side x side picture (alpha 0xFF) whose stones are sized for tiles of side `tile` (about four
// stones across a tile), and, when `stoneCover` is given, how much of each texel is stone (0..1,
// 0 in the joints). False with `error` set when the tile is smaller than 16 texels.
bool MakeStoneExample(int side, int tile, std::uint32_t seed, gfx::Image* out, std::vector<float>* stoneCover,
                      std::string* error);

}  // namespace synth
