// Texture reads on the CPU: point and bilinear sampling of a texture's full-resolution level
// with wrap or clamp addressing, using OpenGL's texel-centre conventions (texel i covers
// [i/W, (i+1)/W), bilinear weights from centres at (i + 0.5)/W). Used by the reference device
// and by the CPU programs of effects. These reads never leave level 0; the mip-mapped reads
// (trilinear, anisotropic) are in gfx/cpu_filtered_sampler.h.
#pragma once
#include <cmath>
#include <cstdint>
#include <glm/vec4.hpp>
#include "gfx/image.h"
#include "gfx/sampler_state.h"

namespace gfx {

// One byte channel of a 0xAARRGGBB texel as a float in [0, 1], laid out as (r, g, b, a).
inline glm::vec4 UnpackTexel(std::uint32_t c) {
  constexpr float k = 1.0f / 255.0f;
  return {float(RedOf(c)) * k, float(GreenOf(c)) * k, float(BlueOf(c)) * k, float(AlphaOf(c)) * k};
}

struct CpuSampler {
  const Image* image = nullptr;  // the texture's level 0; null reads as transparent black
  SamplerState state;
  // The texture's whole mip chain, levels[0] being *image (null and 0 when only level 0 is known).
  const Image* levels = nullptr;
  int levelCount = 0;

  // floor(f) as an int; NaN reads as 0 and far-off coordinates are held to +-2^30 texels (where a
  // float has no texel precision left), so the conversion is always defined.
  static int FloorToInt(float f) {
    constexpr float kLimit = 1073741824.0f;
    if (!(f > -kLimit)) return f != f ? 0 : -int(kLimit);
    return f < kLimit ? int(std::floor(f)) : int(kLimit);
  }

  static int Address(int i, int size, AddressMode mode) {
    if (mode == AddressMode::Clamp) return i < 0 ? 0 : (i >= size ? size - 1 : i);
    int m = i % size;
    return m < 0 ? m + size : m;
  }

  std::uint32_t Fetch(int x, int y) const {
    return image->at(Address(x, image->width, state.addressU), Address(y, image->height, state.addressV));
  }

  // The texel whose square contains (u, v).
  glm::vec4 SamplePoint(float u, float v) const {
    if (!image || image->empty()) return {0, 0, 0, 0};
    int x = FloorToInt(u * float(image->width));
    int y = FloorToInt(v * float(image->height));
    return UnpackTexel(Fetch(x, y));
  }

  // Bilinear blend of the four texels around (u, v).
  glm::vec4 SampleLinear(float u, float v) const {
    if (!image || image->empty()) return {0, 0, 0, 0};
    float fx = u * float(image->width) - 0.5f;
    float fy = v * float(image->height) - 0.5f;
    int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
    float ax = fx - std::floor(fx), ay = fy - std::floor(fy);
    glm::vec4 t00 = UnpackTexel(Fetch(x0, y0)), t10 = UnpackTexel(Fetch(x0 + 1, y0));
    glm::vec4 t01 = UnpackTexel(Fetch(x0, y0 + 1)), t11 = UnpackTexel(Fetch(x0 + 1, y0 + 1));
    glm::vec4 top = t00 + (t10 - t00) * ax;
    glm::vec4 bottom = t01 + (t11 - t01) * ax;
    return top + (bottom - top) * ay;
  }

  // Reads with the sampler's magnification filter (level 0 only, so minification reads
  // the same level with the same filter).
  glm::vec4 Sample(float u, float v) const {
    return state.magFilter == Filter::Linear ? SampleLinear(u, v) : SamplePoint(u, v);
  }
};

}  // namespace gfx
