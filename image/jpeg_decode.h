// JPEG through libjpeg (libjpeg-turbo): decodes baseline and progressive files in grey, YCbCr,
// RGB and CMYK to 0xAARRGGBB texels, alpha 0xFF. Works on bytes in memory; reading files is
// image/image_file.h's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "image/image.h"
#include "image/status.h"

namespace gfx {

// Decodes the whole JPEG file in `bytes` into `out`. The sides are checked against
// image/image_limits.h from the header before any pixel memory is taken. kErrInvalidData with a
// one-line reason for a file that is not a whole, readable JPEG (libjpeg's warnings of corrupt
// or missing data count as errors: nothing is filled in), kErrOutOfMemory when memory runs out.
// On failure `out` is left empty.
Status DecodeJpeg(const unsigned char* bytes, std::size_t size, Image* out, std::string* error = nullptr);

// What the headers at the start of a JPEG file (`size` bytes of it, up to its first scan) show
// against a file of `fileBytes` bytes: sides beyond the limits, or fewer bytes than its scans
// take at the least (a bit for each block's DC value, where the coding is Huffman's). Empty when
// nothing is wrong, or when the headers are not all there.
std::string JpegHeaderProblem(const unsigned char* bytes, std::size_t size, std::uint64_t fileBytes);

}  // namespace gfx
