// Loads a texture image from a BMP file: decoded, stretched to power-of-two sides with a triangle
// filter and given a full box-filtered mip chain down to 1 x 1, as texture contents for a device.
// Relies on stb_image and stb_image_resize; it does not search for the file or create textures.
#pragma once
#include <string>
#include <vector>
#include "gfx/image.h"
#include "gfx/status.h"

namespace gfx {

// Each side rounded up to the next power of two (1 stays 1).
int NextPowerOfTwo(int side);

// Decodes the BMP at `path` into `levels` (level 0 first, each half the size of the one before,
// the last 1 x 1). Colours are kept, alpha is the file's (0xFF for files without alpha).
// kErrInvalidData for a file that is not a readable BMP (also a truncated one, or one with a side
// above 16384 before or after rounding), kErrFileNotFound for a missing file,
// kErrFail for a folder or a file that cannot be read, kErrOutOfMemory when memory runs out.
// On failure `levels` is left empty and, when `error` is given, it receives a one-line reason.
Status LoadTextureImage(const std::string& path, std::vector<Image>& levels, std::string* error = nullptr);

}  // namespace gfx
