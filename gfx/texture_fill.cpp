// The CPU texture fill: callback per texel, row buffer, dithered conversion to 0xAARRGGBB.
// Relies on exact double arithmetic to emulate single-precision round-toward-zero steps;
// it does not touch the floating-point environment and does not fill mip levels itself.
#include "gfx/texture_fill.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace gfx {
namespace {

// The float nearest to x in the direction of zero (x >= 0 and finite).
float TruncateToFloat(double x) {
  float f = static_cast<float>(x);
  // Rounded up: step one unit in the last place back (f > x >= 0, so f's bits are above 0).
  if (static_cast<double>(f) > x) f = std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) - 1u);
  return f;
}

}  // namespace

float DitherOffset(int x, int y, int width) {
  int k = (y % 2 == 0) ? x : width - 1 - x;
  int m = kDitherOffsets[y % 4][k % 4];
  return float(2 * m + 1) / 32.0f;
}

std::uint8_t ComponentToByte(float v, float d) {
  // Clamp; the comparisons are written so that NaN lands on 0.
  float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
  // A float times 255 needs at most 32 significant bits, and the sum of that single-precision
  // product with d (a multiple of 1/32 below 1) rounds in double without crossing a float
  // boundary, so truncating the double results gives the single-precision toward-zero steps.
  float product = TruncateToFloat(double(c) * 255.0);
  float sum = TruncateToFloat(double(product) + double(d));
  float byte = std::floor(sum);
  if (byte < 0.0f) return 0;
  if (byte > 255.0f) return 255;
  return static_cast<std::uint8_t>(byte);
}

Status FillImage(Image& image, FillFn fn, void* userData) {
  if (!fn || image.width <= 0 || image.height <= 0 ||
      image.texels.size() != std::size_t(image.width) * std::size_t(image.height))
    return kErrInvalidCall;

  std::vector<glm::vec4> row;
  try {
    row.resize(std::size_t(image.width));
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }

  const float w = float(image.width), h = float(image.height);
  const glm::vec2 texelSize(1.0f / w, 1.0f / h);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      glm::vec2 centre((float(x) + 0.5f) / w, (float(y) + 0.5f) / h);
      row[std::size_t(x)] = glm::vec4(0.0f);
      fn(&row[std::size_t(x)], &centre, &texelSize, userData);
    }
    for (int x = 0; x < image.width; ++x) {
      const glm::vec4& c = row[std::size_t(x)];
      float d = DitherOffset(x, y, image.width);
      image.at(x, y) = PackArgb(ComponentToByte(c.w, d), ComponentToByte(c.x, d), ComponentToByte(c.y, d),
                                ComponentToByte(c.z, d));
    }
  }
  return kOk;
}

}  // namespace gfx
