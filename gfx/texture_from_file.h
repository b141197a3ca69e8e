// Textures made from image files and from fill functions: the loader's picture (power-of-two
// sides, full mip chain) on a device texture, and a device texture filled texel by texel.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "gfx/device.h"
#include "gfx/texture_fill.h"

namespace gfx {

// Loads the file and makes a texture holding every level of it. The loader's status on a file
// it cannot read; `error`, when given, says why in words.
Status CreateTextureFromFile(Device& device, const std::string& path, std::unique_ptr<Texture>* out,
                             std::string* error = nullptr);

// The same from the loader's levels, decoded already (on any thread): the texture alone.
Status CreateTextureFromImages(Device& device, const std::vector<Image>& levels, std::unique_ptr<Texture>* out);
// The same, freeing each level once it is on the device (a large set is then held once, not twice,
// while it goes up). `levels` is left empty, also on failure.
Status CreateTextureFromImages(Device& device, std::vector<Image>&& levels, std::unique_ptr<Texture>* out);

// Fills level 0 of the texture through `fn` (see FillImage) and uploads it.
Status FillTexture(Texture* texture, FillFn fn, void* userData);

}  // namespace gfx
