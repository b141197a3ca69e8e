// Fills an image texel by texel from a callback, the way a texture's contents are generated on
// the CPU: the callback returns four floats per texel, converted to bytes with an ordered dither.
// Relies on gfx::Image (0xAARRGGBB texels) and GLM vectors; it knows nothing of devices or uploads.
#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include "gfx/image.h"
#include "gfx/status.h"

namespace gfx {

// Called once per texel with the output colour (x red, y green, z blue, w alpha), the texel's
// centre in texture coordinates, the texel's size in texture coordinates, and the user data.
using FillFn = void (*)(glm::vec4* out, const glm::vec2* texCoord, const glm::vec2* texelSize, void* userData);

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

// Visits rows y = 0..H-1 and, in each, columns x = 0..W-1, calling `fn` with the texel centre
// ((x + 0.5) / W, (y + 0.5) / H) and texel size (1 / W, 1 / H); each row is converted once it is
// complete. kErrInvalidCall for a null callback or an image without texels (no call is made then),
// kErrOutOfMemory when the row buffer cannot be had.
Status FillImage(Image& image, FillFn fn, void* userData);

}  // namespace gfx
