// Loads a texture image from a PNG, JPEG or BMP file (decoded by image/image_file.h), or takes a
// picture made in memory: stretched to power-of-two sides with a triangle filter and given a full
// box-filtered mip chain down to 1 x 1, as texture contents for a device. It does not search
// for the file or create textures.
#pragma once
#include <string>
#include <vector>
#include "image/image.h"
#include "image/image_limits.h"
#include "image/png_text.h"
#include "image/status.h"

namespace gfx {

// Decodes the image file at `path` into `levels` (level 0 first, each half the size of the one before,
// the last 1 x 1). Colours are kept, alpha is the file's (0xFF for files without alpha).
// kErrInvalidData for a file that is not a whole, readable PNG, JPEG or BMP (also a side below 1,
// or one beyond the limits of image/image_limits.h), kErrFileNotFound for a missing file,
// kErrFail for a folder, a FIFO or device, or a file that cannot be read, kErrOutOfMemory when
// memory runs out. On failure `levels` is left empty and, when `error` is given, it receives a
// one-line reason, without the path (the caller knows it). With `facts`, it receives what the
// file said besides its levels (left as a default FileFacts on failure).
struct FileFacts {
  int width = 0, height = 0;   // the picture's own sides, before the stretch
  std::vector<PngText> texts;  // a PNG file's plain text entries (image/png_codec.h); none for others
};
Status LoadTextureImage(const std::string& path, std::vector<Image>& levels, std::string* error = nullptr,
                        FileFacts* facts = nullptr);

// The same for a file already in memory (the whole file, as read).
Status DecodeTextureImage(std::vector<unsigned char> bytes, std::vector<Image>& levels, std::string* error = nullptr,
                          FileFacts* facts = nullptr);

// The same levels for a picture already decoded or made in memory (alpha kept as it is):
// kErrInvalidData for an empty picture, kErrOutOfMemory when memory runs out. With kOwn, level
// 0 keeps the picture's own sides (each level after it half the one before, rounded down, as a
// texture's chain is), for a picture whose texels must stay where they are: a tile set of another
// kind than the two-colour edge set, nine tiles a side, whose memory is then as its size says.
enum class TextureSides { kPowerOfTwo, kOwn };
Status MakeTextureLevels(const Image& picture, std::vector<Image>& levels, std::string* error = nullptr,
                         TextureSides sides = TextureSides::kPowerOfTwo);

}  // namespace gfx
