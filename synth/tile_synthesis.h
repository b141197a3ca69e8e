// Makes a 4 x 4 Wang tile set that obeys the matching rules from an example image, or, without
// one, from the built-in stone texture. Relies on the example-based synthesis and gfx/image_resize;
// it writes no files.
#pragma once
#include <cstdint>
#include <string>
#include "gfx/image.h"

namespace synth {

struct TileSetOptions {
  int size = 256;                       // the image's side; a multiple of 4, at least 16
  std::uint32_t seed = 1;               // varies the stone texture and the samples taken
  const gfx::Image* example = nullptr;  // null: the built-in stone texture
  double scale = 1;                     // example pixels per tile-set texel is 1 / scale
};

// The example as the synthesis takes it: resized by `scale` (itself when scale is 1).
// False with `error` set when the scaled size is out of reach.
bool ScaleExample(const gfx::Image& example, double scale, gfx::Image* out, std::string* error);

// The tile set as a size x size image, alpha 0xFF. False with `error` set on bad options or an
// example too small for the tiles.
bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error);

}  // namespace synth
