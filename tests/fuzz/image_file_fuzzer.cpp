// Fuzzes the image file reader on whole files in memory, every format it takes (PNG and JPEG
// through the system's libpng and libjpeg, BMP through our own decoder): any bytes give a status,
// never a crash, a hang or an allocation beyond the limits; what decodes is a picture within the
// limits, and what fails leaves nothing behind and says why.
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
  const gfx::Status status = gfx::DecodeImageFile(std::vector<unsigned char>(data, data + size), &image, &error);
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
