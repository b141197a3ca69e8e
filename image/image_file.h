// Image files: PNG, JPEG and BMP read into 0xAARRGGBB pictures at their own size, the kind told
// by the file's first bytes; PNG and BMP written so that a failed write loses nothing. Every
// file is held to the limits of image/image_limits.h; the loader of textures builds on this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "image/image.h"
#include "image/image_limits.h"
#include "image/png_text.h"
#include "image/status.h"

namespace gfx {

enum class ImageFileKind { kPng, kBmp };

// Reads the image file at `path` (a regular file only, opened without blocking, at most
// kMaxImageFileBytes) into `out`, alpha 0xFF where the file has none. kErrInvalidData for a file
// that is no whole, readable PNG, JPEG or BMP within the limits (a file of another kind: "not a
// PNG, JPEG or BMP file"), kErrFileNotFound for a missing file, kErrFail for a folder, a FIFO or
// device, or a file that cannot be read, kErrOutOfMemory when memory runs out. On failure `out`
// is left empty and `error`, when given, holds a one-line reason without the path. With `texts`,
// it receives a PNG file's plain text entries (DecodePng's), and is left empty for any other file.
Status ReadImageFile(const std::string& path, Image* out, std::string* error = nullptr,
                     std::vector<PngText>* texts = nullptr);

// Reads a photograph: as ReadImageFile, but a picture beyond the limits and within a photograph's
// (kMaxPhotographTexels) is decoded and scaled down to the largest size within the limits (triangle
// filter), `scaled` then saying from what size to what; else `scaled` is left empty. `texts` as
// ReadImageFile's.
Status ReadPictureToFit(const std::string& path, Image* out, std::string* error, std::string* scaled,
                        std::vector<PngText>* texts = nullptr);

// The largest size of the shape of a `width` x `height` picture within the limits (its own where
// it is within them already).
void SizeToFit(int width, int height, int* fitWidth, int* fitHeight);

// What a file's first bytes (`size` of them) show against its size of `fileBytes`: no PNG, JPEG
// or BMP signature, or a header whose sides are beyond the limits or whose file cannot hold
// them. Empty when nothing is seen; the decoders judge the rest. For image/file_read's head check,
// so that such a file is refused before it is read whole.
std::string ImageHeadProblem(const unsigned char* bytes, std::size_t size, std::uint64_t fileBytes);

// The same for a whole file already in memory.
Status DecodeImageFile(const std::vector<unsigned char>& bytes, Image* out, std::string* error = nullptr,
                       std::vector<PngText>* texts = nullptr);

// Writes `image` at `path` as a PNG (RGB when every texel is opaque, else RGBA) or a 24-bit BMP
// (alpha dropped), through image/file_write.h: a failed write leaves an old file at `path` as it
// was and nothing else behind. kErrFail (kErrOutOfMemory, kErrInvalidArg for an empty image)
// with a one-line reason without the path. A PNG carries `texts` as plain text entries (an entry
// PngTextProblem refuses, or any entry for a BMP: kErrInvalidArg, nothing written).
Status WriteImageFile(const std::string& path, const Image& image, ImageFileKind kind, std::string* error = nullptr,
                      const std::vector<PngText>& texts = {});

}  // namespace gfx
