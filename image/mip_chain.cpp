// Mip levels by exact 2 x 2 means, channel by channel in integers.
#include "image/mip_chain.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace gfx {

Image HalveImage(const Image& level) {
  const int w = std::max(level.width / 2, 1), h = std::max(level.height / 2, 1);
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, level.width - 1), x1 = std::min(2 * x + 1, level.width - 1);
      const int y0 = std::min(2 * y, level.height - 1), y1 = std::min(2 * y + 1, level.height - 1);
      const std::uint32_t t[4] = {level.at(x0, y0), level.at(x1, y0), level.at(x0, y1), level.at(x1, y1)};
      std::uint32_t channels[4];
      for (int c = 0; c < 4; ++c) {
        const int shift = 8 * c;
        std::uint32_t sum = 2;
        for (std::uint32_t texel : t) sum += (texel >> shift) & 0xFF;
        channels[c] = sum / 4;
      }
      out.at(x, y) = PackArgb(channels[3], channels[2], channels[1], channels[0]);
    }
  }
  return out;
}

std::vector<Image> MipChain(Image top) {
  std::vector<Image> levels;
  levels.reserve(std::size_t(std::bit_width(unsigned(std::max(top.width, top.height)))));
  levels.push_back(std::move(top));
  while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(HalveImage(levels.back()));
  return levels;
}

}  // namespace gfx
