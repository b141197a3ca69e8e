// The random source and the random edge map fill. The sequence is reproducible from run to run:
// nothing but NextRandom changes g_nRandState.
// The fill's row order and dithered bytes are gfx::FillImage's; the device texture is the caller's.
#include "src/random_edge_map.h"

#include <bit>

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
