// Checks what a BMP file's headers claim against the file itself and against the loader's limits,
// before the decoder sees it or anything is allocated for its pixels, so that a file that passes
// decodes within the limits and in full (image/bmp_codec.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "image/image_limits.h"

namespace gfx {

struct BmpHeader {
  int width = 0;
  int height = 0;  // rows; the file may store them bottom-up or top-down
  int bitsPerPixel = 0;
};

// Empty when `bytes` (the whole file, `size` bytes, starting with "BM") holds a BMP whose
// headers are consistent, within the limits, and whose pixel data lies inside the file with every
// palette index naming a colour the palette holds; otherwise a one-line reason.
std::string BmpHeaderProblem(const unsigned char* bytes, std::size_t size, BmpHeader* header = nullptr);

}  // namespace gfx
