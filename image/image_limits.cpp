// The image limits' check, shared by the decoders of every format.
#include "image/image_limits.h"

#include <limits>

namespace gfx {

int NextPowerOfTwo(int side) {
  int p = 1;
  while (p < side && p <= std::numeric_limits<int>::max() / 2) p *= 2;
  return p;
}

namespace {
thread_local bool t_photograph = false;
}  // namespace

PhotographLimits::PhotographLimits() : outer_(!t_photograph) { t_photograph = true; }
PhotographLimits::~PhotographLimits() {
  if (outer_) t_photograph = false;
}

std::string ImageSizeProblem(std::int64_t width, std::int64_t height) {
  if (width > kMaxImageSide || height > kMaxImageSide)
    return "image larger than " + std::to_string(kMaxImageSide) + " texels a side";
  const std::int64_t texels = std::int64_t(NextPowerOfTwo(int(width))) * NextPowerOfTwo(int(height));
  if (texels <= kMaxImageTexels || (t_photograph && width * height <= kMaxPhotographTexels)) return "";
  std::string problem = "image of " + std::to_string(width) + " x " + std::to_string(height) + " texels: more than " +
                        std::to_string(kMaxImageTexels) + " texels (4096 x 4096) once its sides are rounded up to powers of two";
  if (t_photograph) problem += ", and too many to be scaled down (more than " + std::to_string(kMaxPhotographTexels) + ")";
  return problem;
}

std::string ShortFileProblem(std::int64_t width, std::int64_t height, std::uint64_t leastBytes,
                             std::uint64_t fileBytes) {
  if (fileBytes >= leastBytes) return "";
  return "a file of " + std::to_string(fileBytes) + " bytes cannot hold the " + std::to_string(width) + " x " +
         std::to_string(height) + " picture its header declares (at least " + std::to_string(leastBytes) +
         " bytes)";
}

}  // namespace gfx
