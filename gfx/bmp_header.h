// Checks what a BMP file's headers claim against the file itself and against the loader's limits,
// before the decoder sees it or anything is allocated for its pixels. The rules follow what the
// decoder (stb_image) reads, so that a file that passes decodes within the limits and in full.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace gfx {

// The largest side accepted, before and after rounding up to a power of two.
inline constexpr int kMaxImageSide = 16384;
// The largest texel count accepted after rounding the sides up to powers of two (4096 x 4096,
// or any other shape of as many texels): with its mip chain and the device's copy this keeps the
// whole program well under 1 GiB resident.
inline constexpr std::int64_t kMaxImageTexels = std::int64_t(1) << 24;
// The largest file read: the pixels of the largest image at 32 bits a texel, with room for
// headers, a palette and trailing data.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t(96) << 20;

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
