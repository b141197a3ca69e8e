// PNG through libpng: decodes any PNG (palette, grey, grey with alpha, 16-bit, interlaced) to
// 8-bit 0xAARRGGBB texels, and encodes a picture as an 8-bit RGB or RGBA PNG, with plain text
// entries (tEXt) beside it on request. Works on bytes in memory; files are image/image_file.h's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "image/image.h"
#include "image/png_text.h"
#include "image/status.h"

namespace gfx {


// Decodes the whole PNG file in `bytes` into `out`, alpha 0xFF where the file has none; 16-bit
// channels are scaled to 8 bits. The sides are checked against image/image_limits.h from the header
// before any pixel memory is taken. kErrInvalidData with a one-line reason for a file that is not
// a whole, readable PNG (a truncated one, a bad checksum, image data cut short or missing the
// end of the file), kErrOutOfMemory when memory runs out. On failure `out` is left empty.
// With `texts`, it receives the file's plain text entries (tEXt chunks, before and after the image
// data, in file order; at most 1000, each text at most kMaxPngTextBytes); compressed and
// international text (zTXt, iTXt) is passed over unread either way. Left empty on failure.
Status DecodePng(const unsigned char* bytes, std::size_t size, Image* out, std::string* error = nullptr,
                 std::vector<PngText>* texts = nullptr);

// What the header at the start of a PNG file (its first 33 bytes, of `size`) shows against a
// file of `fileBytes` bytes: sides beyond the limits, or fewer bytes than the image data take at
// deflate's tightest (1032 to 1). Empty when nothing is wrong, or when the header is not there.
std::string PngHeaderProblem(const unsigned char* bytes, std::size_t size, std::uint64_t fileBytes);

// The PNG file of `image`, appended to `file`: RGBA when `withAlpha`, else RGB (alpha dropped),
// and `texts` as tEXt chunks before the image data, in their order. kErrInvalidArg for an empty
// image or an entry PngTextProblem refuses (its reason in `error`), kErrFail with the reason
// when libpng fails.
Status EncodePng(const Image& image, bool withAlpha, std::vector<unsigned char>* file, std::string* error = nullptr,
                 const std::vector<PngText>& texts = {});

}  // namespace gfx
