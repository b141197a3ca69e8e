// Fuzzes the image file reader on whole files in memory, every format it takes (PNG and JPEG
// through the system's libpng and libjpeg, BMP through our own decoder): any bytes give a status,
// never a crash, a hang or an allocation beyond the limits; what decodes is a picture within the
// limits, and what fails leaves nothing behind and says why. Inputs of an even size are read with
// a PNG's text entries too, each within the limits of image/png_text.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_file.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gfx::Image image(1, 1);
  std::string error;
  std::vector<gfx::PngText> texts = {{"stale", "entry"}};
  const bool withTexts = size % 2 == 0;
  const gfx::Status status =
      gfx::DecodeImageFile(std::vector<unsigned char>(data, data + size), &image, &error, withTexts ? &texts : nullptr);
  if (withTexts) {
    Require(texts.size() <= 1000 && (gfx::Succeeded(status) || texts.empty()));
    for (const gfx::PngText& t : texts)
      Require(!t.keyword.empty() && t.keyword.size() <= 79 && t.text.size() <= gfx::kMaxPngTextBytes);
  }
  if (gfx::Failed(status)) {
    Require(image.empty() && !error.empty());
    Require(status == gfx::kErrInvalidData || status == gfx::kErrOutOfMemory);
    return 0;
  }
  Require(image.width >= 1 && image.height >= 1);
  Require(image.width <= gfx::kMaxImageSide && image.height <= gfx::kMaxImageSide);
  Require(std::int64_t(gfx::NextPowerOfTwo(image.width)) * gfx::NextPowerOfTwo(image.height) <= gfx::kMaxImageTexels);
  Require(image.texels.size() == std::size_t(image.width) * std::size_t(image.height));
  return 0;
}
