// Makes a 4 x 4 Wang tile set that obeys the matching rules, either the built-in procedural stone
// set or one from an example image (a periodic block overlaid with one diamond-shaped patch per side,
// chosen by the side's edge colour). Relies on stb_image_resize; it writes no files.
#pragma once
#include <cstdint>
#include <string>
#include "gfx/image.h"

namespace tilegen {

struct TileSetOptions {
  int size = 256;                       // the image's side; a multiple of 4, at least 16
  std::uint32_t seed = 1;               // varies the procedural texture and the example's regions
  const gfx::Image* example = nullptr;  // null: the built-in procedural stone texture
};

// The tile set as a size x size image, alpha 0xFF. False with `error` set on bad options.
bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error);

}  // namespace tilegen
