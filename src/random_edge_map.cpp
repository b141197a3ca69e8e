// The random source and the random edge map fill. The sequence is reproducible from run to run:
// nothing but NextRandom changes g_nRandState.
// Relies on gfx::FillImage (row order, dithered bytes); the device texture is the caller's.
#include "src/random_edge_map.h"

#include <bit>
#include <new>
#include "gfx/texture_fill.h"

std::uint32_t g_nRandState = 1;

std::uint32_t NextRandom() {
  g_nRandState = g_nRandState * 214013u + 2531011u;
  return (g_nRandState >> 16) & 0x7FFFu;
}

void FillRandomTexel(glm::vec4* out, const glm::vec2*, const glm::vec2*, void*) {
  // The float nearest to 1 / 32767; each product is rounded to single precision.
  constexpr float kScale = std::bit_cast<float>(std::uint32_t{0x38000100});
  float x = float(NextRandom()) * kScale;
  float y = float(NextRandom()) * kScale;
  *out = glm::vec4(x, y, 0.0f, 0.0f);
}

gfx::Status BuildRandomEdgeMap(unsigned n, gfx::Image* out) {
  if (!out || n == 0 || n > 65536u) return gfx::kErrInvalidArg;
  gfx::Image image;
  try {
    image = gfx::Image(int(n), int(n));
  } catch (const std::bad_alloc&) {
    return gfx::kErrOutOfMemory;
  }
  gfx::Status status = gfx::FillImage(image, FillRandomTexel, nullptr);
  if (gfx::Failed(status)) return status;
  *out = std::move(image);
  return gfx::kOk;
}
