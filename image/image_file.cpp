// Image files: reading through image/file_read and the decoder the signature names; writing
// through the encoder of the kind asked for and image/file_write.
#include "image/image_file.h"

#include <algorithm>
#include <new>

#include "image/bmp_codec.h"
#include "image/file_read.h"
#include "image/file_write.h"
#include "image/image_resize.h"
#include "image/jpeg_decode.h"
#include "image/png_codec.h"

namespace gfx {

Status DecodeImageFile(const std::vector<unsigned char>& bytes, Image* out, std::string* error,
                       std::vector<PngText>* texts) {
  *out = Image();
  if (texts) texts->clear();
  const unsigned char* b = bytes.data();
  const std::size_t n = bytes.size();
  if (n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return DecodePng(b, n, out, error, texts);
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return DecodeJpeg(b, n, out, error);
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return DecodeBmp(b, n, out, error);
  if (error) *error = "not a PNG, JPEG or BMP file";
  return kErrInvalidData;
}

std::string ImageHeadProblem(const unsigned char* b, std::size_t n, std::uint64_t fileBytes) {
  if (n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return PngHeaderProblem(b, n, fileBytes);
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return JpegHeaderProblem(b, n, fileBytes);
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return "";
  return "not a PNG, JPEG or BMP file";
}

Status ReadImageFile(const std::string& path, Image* out, std::string* error, std::vector<PngText>* texts) {
  *out = Image();
  if (texts) texts->clear();
  std::vector<unsigned char> bytes;
  const Status status = ReadRegularFile(path, kMaxImageFileBytes, &bytes, error, ImageHeadProblem);
  if (Failed(status)) return status;
  return DecodeImageFile(bytes, out, error, texts);
}

void SizeToFit(int width, int height, int* fitWidth, int* fitHeight) {
  *fitWidth = width;
  *fitHeight = height;
  if (width < 1 || height < 1 || ImageSizeProblem(width, height).empty()) return;
  // The picture is stretched to powers of two as a texture: the best fit is the largest scale at
  // which its sides round up to a pair of powers of two within the limits.
  double best = 0.0;
  for (std::int64_t w = 1; w <= kMaxImageSide; w *= 2) {
    const std::int64_t h = std::min<std::int64_t>(kMaxImageSide, kMaxImageTexels / w);
    best = std::max(best, std::min(double(w) / width, double(h) / height));
  }
  *fitWidth = std::clamp(int(width * best), 1, kMaxImageSide);
  *fitHeight = std::clamp(int(height * best), 1, kMaxImageSide);
}

Status ReadPictureToFit(const std::string& path, Image* out, std::string* error, std::string* scaled,
                        std::vector<PngText>* texts) {
  scaled->clear();
  {
    PhotographLimits photograph;
    const Status status = ReadImageFile(path, out, error, texts);
    if (Failed(status)) return status;
  }
  int width = 0, height = 0;
  SizeToFit(out->width, out->height, &width, &height);
  if (width == out->width && height == out->height) return kOk;
  Image fitted;
  try {
    fitted = Image(width, height);
  } catch (const std::bad_alloc&) {
    *out = Image();
    if (texts) texts->clear();
    if (error) *error = "out of memory";
    return kErrOutOfMemory;
  }
  if (!ResizeImage(*out, &fitted)) {
    *out = Image();
    if (texts) texts->clear();
    if (error) *error = "out of memory";
    return kErrOutOfMemory;
  }
  *scaled = "scaled down from " + std::to_string(out->width) + " x " + std::to_string(out->height) + " to " +
            std::to_string(width) + " x " + std::to_string(height) + " texels to fit the limits";
  *out = std::move(fitted);
  return kOk;
}

Status WriteImageFile(const std::string& path, const Image& image, ImageFileKind kind, std::string* error,
                      const std::vector<PngText>& texts) {
  if (image.empty() || image.texels.size() != std::size_t(image.width) * std::size_t(image.height)) {
    if (error) *error = "an empty picture";
    return kErrInvalidArg;
  }
  if (kind != ImageFileKind::kPng && !texts.empty()) {
    if (error) *error = "a BMP file holds no text entries";
    return kErrInvalidArg;
  }
  // Refused before the picture is encoded: a FIFO, a device, a missing folder.
  if (std::string problem = ReplaceableFileProblem(path); !problem.empty()) {
    if (error) *error = problem;
    return kErrFail;
  }
  std::vector<unsigned char> file;
  Status status = kOk;
  if (kind == ImageFileKind::kPng) {
    bool opaque = true;
    for (std::uint32_t texel : image.texels) opaque = opaque && AlphaOf(texel) == 0xFF;
    status = EncodePng(image, !opaque, &file, error, texts);
  } else {
    status = EncodeBmp(image, &file);
    if (Failed(status) && error) *error = status == kErrOutOfMemory ? "out of memory" : "picture too large for a BMP";
  }
  if (Failed(status)) return status;
  return WriteFileReplacing(path, file, error);
}

}  // namespace gfx
