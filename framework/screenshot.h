// Writes a frame read back from the device as a PNG file (the "screenshot" option).
#pragma once
#include <string>
#include "gfx/image.h"

namespace fw {

// False when the file cannot be written.
bool WritePng(const std::string& path, const gfx::Image& image);

}  // namespace fw
