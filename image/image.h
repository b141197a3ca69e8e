// A picture in memory: 32-bit texels 0xAARRGGBB, rows top to bottom, no padding.
// Used for texture contents, loaded files, read-back frames and screenshots.
#pragma once
#include <cstdint>
#include <vector>

namespace gfx {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> texels;  // width * height, row-major, v = 0 (top row) first

  Image() = default;
  Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), texels(std::size_t(w) * h, fill) {}
  std::uint32_t& at(int x, int y) { return texels[std::size_t(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return texels[std::size_t(y) * width + x]; }
  bool empty() const { return texels.empty(); }
};

constexpr std::uint32_t PackArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
// A colour channel to a byte, rounded to nearest: 1 or more is 255, 0 or less (and NaN) is 0.
constexpr std::uint32_t UnitToByte(float c) {
  const float unit = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
  return std::uint32_t(unit * 255.0f + 0.5f);
}
constexpr std::uint32_t AlphaOf(std::uint32_t c) { return c >> 24; }
constexpr std::uint32_t RedOf(std::uint32_t c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t GreenOf(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t BlueOf(std::uint32_t c) { return c & 0xFF; }

}  // namespace gfx
