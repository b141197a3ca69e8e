// Writes a frame read back from the device as a PNG file (the "screenshot" option).
#pragma once
#include <string>
#include "image/image.h"

namespace fw {

// False when the file cannot be written, with a one-line reason (without the path) in `error`
// when given; an old file at `path` is then left as it was.
bool WritePng(const std::string& path, const gfx::Image& image, std::string* error = nullptr);

}  // namespace fw
