// Resamples a picture to another size with stb_image_resize: the four 8-bit channels of each
// texel filtered independently (colour not weighted by alpha), edges clamped, or wrapped for a
// picture that continues across its border (a tile set packed as a tiling). Used for the
// power-of-two stretch of texture images and for scaling examples.
#pragma once
#include "image/image.h"

namespace gfx {

enum class ResizeEdges { kClamp, kWrap };

// Fills `out`, already sized, with `in` resampled to its size with a triangle filter. False when
// either picture is empty or memory runs out.
bool ResizeImage(const Image& in, Image* out, ResizeEdges edges = ResizeEdges::kClamp);

}  // namespace gfx
