// Fuzzes the tile-set loader on whole files in memory: any bytes give a status, never a crash,
// a hang or an allocation beyond the limits; what loads is a full mip chain of power-of-two
// levels within the limits, and what fails leaves nothing behind and says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/bmp_header.h"
#include "image/image_load.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<gfx::Image> levels;
  std::string error;
  const gfx::Status status = gfx::DecodeTextureImage(std::vector<unsigned char>(data, data + size), levels, &error);
  if (gfx::Failed(status)) {
    Require(levels.empty() && !error.empty());
    Require(status == gfx::kErrInvalidData || status == gfx::kErrOutOfMemory);
    return 0;
  }
  Require(!levels.empty());
  const gfx::Image& top = levels.front();
  Require(IsPowerOfTwo(top.width) && IsPowerOfTwo(top.height));
  Require(top.width <= gfx::kMaxImageSide && top.height <= gfx::kMaxImageSide);
  Require(std::int64_t(top.width) * top.height <= gfx::kMaxImageTexels);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    Require(levels[i].width == (levels[i - 1].width > 1 ? levels[i - 1].width / 2 : 1));
    Require(levels[i].height == (levels[i - 1].height > 1 ? levels[i - 1].height / 2 : 1));
    Require(levels[i].texels.size() == std::size_t(levels[i].width) * std::size_t(levels[i].height));
  }
  Require(levels.back().width == 1 && levels.back().height == 1);
  return 0;
}
