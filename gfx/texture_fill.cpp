// The CPU texture fill: callback per texel, row buffer, dithered conversion to 0xAARRGGBB.
// Relies on exact double arithmetic to give the single-precision round-toward-zero result;
// it does not touch the floating-point environment and does not fill mip levels itself.
#include "gfx/texture_fill.h"

#include <cstdint>
#include <new>
#include <vector>

namespace gfx {

std::uint8_t ComponentToByte(float v, float d) {
  // Clamp; the comparisons are written so that NaN lands on 0.
  double c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
  // The single-precision steps round toward zero: p = c * 255 to a float, then p + d to a float,
  // then floor. In double, c * 255 and (c * 255) + d are exact (24 + 8 significant bits; d is a
  // multiple of 1/32), and dropping below the exact value to the next float never crosses an
  // integer or a multiple of 1/32 (both are floats here), so the floor of the exact double sum
  // is the floor of the single-precision one. The sum is never negative, so truncation floors.
  int byte = static_cast<int>(c * 255.0 + double(d));
  return byte >= 255 ? 255 : static_cast<std::uint8_t>(byte);
}

DitherRow DitherRowAt(int y) {
  DitherRow row{};
  for (int k = 0; k < 4; ++k) row.offsets[k] = float(2 * kDitherOffsets[y % 4][k] + 1) / 32.0f;
  row.fromRight = y % 2 == 1;
  return row;
}

Status FillImage(Image& image, FillFn fn, void* userData) {
  if (!fn || image.width <= 0 || image.height <= 0 ||
      image.texels.size() != std::size_t(image.width) * std::size_t(image.height))
    return kErrInvalidCall;

  // One row of results, and the texel centres' u, the same on every row.
  std::vector<glm::vec4> row;
  std::vector<float> centreU;
  try {
    row.resize(std::size_t(image.width));
    centreU.resize(std::size_t(image.width));
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }

  const float w = float(image.width), h = float(image.height);
  const glm::vec2 texelSize(1.0f / w, 1.0f / h);
  for (int x = 0; x < image.width; ++x) centreU[std::size_t(x)] = (float(x) + 0.5f) / w;
  for (int y = 0; y < image.height; ++y) {
    const float centreV = (float(y) + 0.5f) / h;
    for (int x = 0; x < image.width; ++x) {
      glm::vec2 centre(centreU[std::size_t(x)], centreV);
      row[std::size_t(x)] = glm::vec4(0.0f);
      fn(&row[std::size_t(x)], &centre, &texelSize, userData);
    }
    const DitherRow dither = DitherRowAt(y);
    std::uint32_t* out = &image.at(0, y);
    for (int x = 0; x < image.width; ++x) {
      const glm::vec4& c = row[std::size_t(x)];
      float d = dither.At(x, image.width);
      out[x] = PackArgb(ComponentToByte(c.w, d), ComponentToByte(c.x, d), ComponentToByte(c.y, d), ComponentToByte(c.z, d));
    }
  }
  return kOk;
}

}  // namespace gfx
