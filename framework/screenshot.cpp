// PNG output through stb_image_write; texels 0xAARRGGBB become R, G, B, A bytes.
#include "framework/screenshot.h"

#include <stb/stb_image_write.h>
#include <vector>

namespace fw {

bool WritePng(const std::string& path, const gfx::Image& image) {
  if (image.empty()) return false;
  std::vector<unsigned char> bytes(image.texels.size() * 4);
  for (std::size_t i = 0; i < image.texels.size(); ++i) {
    std::uint32_t c = image.texels[i];
    bytes[i * 4 + 0] = gfx::RedOf(c);
    bytes[i * 4 + 1] = gfx::GreenOf(c);
    bytes[i * 4 + 2] = gfx::BlueOf(c);
    bytes[i * 4 + 3] = gfx::AlphaOf(c);
  }
  return stbi_write_png(path.c_str(), image.width, image.height, 4, bytes.data(), image.width * 4) != 0;
}

}  // namespace fw
