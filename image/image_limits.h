// The limits every image file is held to, whatever its format, and the check of a picture's
// sides against them: applied to the sides a file's header declares, before any pixel memory is
// taken for it.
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

// The largest photograph decoded to be scaled down to the limits above (ReadPictureToFit), in
// texels as it is: 48 Mi (a 50-megapixel camera's 8160 x 6120 fits), 192 MiB at 32 bits a texel.
inline constexpr std::int64_t kMaxPhotographTexels = std::int64_t(3) << 24;

// While one lives, pictures decoded on its thread are held to the photograph's limits (at most
// kMaxImageSide a side and kMaxPhotographTexels) instead of the texture's.
class PhotographLimits {
 public:
  PhotographLimits();
  ~PhotographLimits();
  PhotographLimits(const PhotographLimits&) = delete;
  PhotographLimits& operator=(const PhotographLimits&) = delete;

 private:
  bool outer_;
};

// Each side rounded up to the next power of two (1 stays 1).
int NextPowerOfTwo(int side);

// Empty when a picture of `width` x `height` texels is within the limits above (a photograph's,
// while PhotographLimits lives on this thread); otherwise a one-line reason. Sides below 1 are the
// caller's to refuse (formats say so differently).
std::string ImageSizeProblem(std::int64_t width, std::int64_t height);

// Empty when a file of `fileBytes` bytes can hold the `width` x `height` picture its header
// declares, whose data take at least `leastBytes` however tightly the format packs them;
// otherwise a one-line reason. Checked from the header, before any pixel memory is taken, so
// that a small file claiming a large picture costs nothing.
std::string ShortFileProblem(std::int64_t width, std::int64_t height, std::uint64_t leastBytes,
                             std::uint64_t fileBytes);

}  // namespace gfx
