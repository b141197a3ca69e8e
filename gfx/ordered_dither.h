// The ordered dither with which the CPU turns a texture's float components into bytes: the
// offsets of a 4 x 4 pattern by row, and the conversion of one component at an offset.
#pragma once
#include <cstdint>

namespace gfx {

// The 4 x 4 ordered dither: texel (x, y) gets the offset (2m + 1) / 32 with m from row y mod 4 and
// column k mod 4, where k = x on even rows and k = width - 1 - x on odd rows.
inline constexpr int kDitherOffsets[4][4] = {
    {15, 7, 13, 5},
    {3, 11, 1, 9},
    {12, 4, 14, 6},
    {0, 8, 2, 10},
};

// One component in [0, 1] (clamped; NaN counts as 0) to a byte with offset d:
// floor(v * 255 + d), product and sum in single precision rounded toward zero, limited to 0..255.
std::uint8_t ComponentToByte(float v, float d);

// The dither offsets of row y: its four offsets by k mod 4, k counted from the left on even rows
// and from the right on odd ones.
struct DitherRow {
  float offsets[4];
  bool fromRight;
  float At(int x, int width) const { return offsets[(fromRight ? width - 1 - x : x) & 3]; }
};
DitherRow DitherRowAt(int y);

}  // namespace gfx
