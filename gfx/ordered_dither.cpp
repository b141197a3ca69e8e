// The ordered dither's rows and the conversion of a component to a byte. Relies on exact double
// arithmetic to give the single-precision round-toward-zero result; it does not touch the
// floating-point environment.
#include "gfx/ordered_dither.h"

#include <cstdint>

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

}  // namespace gfx
