// Texture reads on the CPU: point and bilinear sampling of a texture's full-resolution level
// with wrap or clamp addressing, using OpenGL's texel-centre conventions (texel i covers
// [i/W, (i+1)/W), bilinear weights from centres at (i + 0.5)/W, in fixed point to 1/256 texel as
// graphics hardware weighs them). Used by the CPU Wang lookup and the plain per-pixel programs of
// tests/oracles; this is the readable form of the reads that gfx/cpu_sampler_span-inl.h does a
// span at a time, byte for byte. These reads never leave level 0; the plain mip-mapped reads
// (trilinear, anisotropic) are in tests/oracles/filtered_reads.h.
#pragma once
#include <cmath>
#include <cstdint>
#include <glm/vec4.hpp>
#include "image/image.h"
#include "image/sampler_state.h"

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
    if ((size & (size - 1)) == 0) return i & (size - 1);  // a power of two: the low bits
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

  // Bilinear weights are in 1/256 of a texel.
  static constexpr int kWeightBits = 8;
  static constexpr int kWeightOne = 1 << kWeightBits;

  // Bilinear blend of the four texels around (u, v), in fixed point: the position to 1/256 texel
  // (floor, so the texel and weight are its high and low bits), each channel blended exactly in
  // integers and rounded once. Returns the texel 0xAARRGGBB.
  std::uint32_t SampleLinearTexel(float u, float v) const {
    const int fx = FloorToInt((u * float(image->width) - 0.5f) * float(kWeightOne));
    const int fy = FloorToInt((v * float(image->height) - 0.5f) * float(kWeightOne));
    const int x0 = fx >> kWeightBits, y0 = fy >> kWeightBits;
    const std::uint32_t wx = std::uint32_t(fx) & (kWeightOne - 1), wy = std::uint32_t(fy) & (kWeightOne - 1);
    const std::uint32_t t00 = Fetch(x0, y0), t10 = Fetch(x0 + 1, y0);
    const std::uint32_t t01 = Fetch(x0, y0 + 1), t11 = Fetch(x0 + 1, y0 + 1);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      auto channel = [shift](std::uint32_t t) { return (t >> shift) & 0xFFu; };
      std::uint32_t top = channel(t00) * (kWeightOne - wx) + channel(t10) * wx;
      std::uint32_t bottom = channel(t01) * (kWeightOne - wx) + channel(t11) * wx;
      std::uint32_t blend = top * (kWeightOne - wy) + bottom * wy;  // 16 fraction bits
      out |= ((blend + (1u << (2 * kWeightBits - 1))) >> (2 * kWeightBits)) << shift;
    }
    return out;
  }

  glm::vec4 SampleLinear(float u, float v) const {
    if (!image || image->empty()) return {0, 0, 0, 0};
    return UnpackTexel(SampleLinearTexel(u, v));
  }

  // Reads with the sampler's magnification filter (level 0 only, so minification reads
  // the same level with the same filter).
  glm::vec4 Sample(float u, float v) const {
    return state.magFilter == Filter::Linear ? SampleLinear(u, v) : SamplePoint(u, v);
  }
};

}  // namespace gfx
