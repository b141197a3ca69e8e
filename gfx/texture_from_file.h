// Textures made from the image loader's pictures (power-of-two sides, full mip chain): the
// decoded levels on a device texture.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "gfx/device.h"
#include "image/image.h"

namespace gfx {

// A texture of the loader's levels, decoded already (on any thread).
Status CreateTextureFromImages(Device& device, const std::vector<Image>& levels, std::unique_ptr<Texture>* out);
// The same, freeing each level once it is on the device (a large set is then held once, not twice,
// while it goes up). `levels` is left empty, also on failure.
Status CreateTextureFromImages(Device& device, std::vector<Image>&& levels, std::unique_ptr<Texture>* out);

}  // namespace gfx
