// BMP pixels: decodes the files image/bmp_header.h accepts (1, 4 and 8 bits with a palette; 16,
// 24 and 32 bits, plain or with channel masks; bottom-up or top-down rows), and writes 24-bit
// bottom-up files. Works on bytes in memory; reading and writing files is image/image_file.h's.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "image/image.h"
#include "image/status.h"

namespace gfx {

// Decodes the whole BMP file in `bytes` (`size` bytes, starting with "BM") into `out`, alpha
// 0xFF where the file has none. kErrInvalidData with a one-line reason for a file that is not a
// readable BMP (its header is checked first, before any pixel memory is taken),
// kErrOutOfMemory when memory runs out. On failure `out` is left empty.
Status DecodeBmp(const unsigned char* bytes, std::size_t size, Image* out, std::string* error = nullptr);

// The 24-bit BMP file of `image` (alpha dropped), appended to `file`. kErrInvalidArg for an
// empty image, kErrOutOfMemory when memory runs out.
Status EncodeBmp(const Image& image, std::vector<unsigned char>* file);

}  // namespace gfx
