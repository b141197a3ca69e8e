// The one mip builder: each level the exact, rounded mean of the 2 x 2 texels above it, in
// integers, so every device and every caller gets the same bytes. Used for the textures' chains
// (image_load.h) and for the chains the filtered texture modes make of the tile set.
#pragma once
#include <vector>
#include "image/image.h"

namespace gfx {

// The next level of a mip chain: each channel of each texel the rounded mean of the 2 x 2 texels
// above it (a side of 1 stays 1, and its two texels count twice). Alpha is averaged like colour.
Image HalveImage(const Image& level);

// `top` and its halved levels down to 1 x 1. Throws std::bad_alloc when memory runs out.
std::vector<Image> MipChain(Image top);

}  // namespace gfx
