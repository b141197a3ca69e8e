// Mip-mapped texture reads on the CPU with explicit gradients, one pixel at a time: the readable
// form that the reference device's span reads (src/programs/filtered_read-inl.h) are held to.
// Bilinear within a level, trilinear between levels, and an anisotropic read that averages
// trilinear probes along the footprint's major axis, in the order of operations of the GLSL
// FilteredRead (src/shaders/filtered_read.glsl). Relies on CpuSampler's mip chain.
#pragma once
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include "image/cpu_sampler.h"

namespace oracle {

// Bilinear read of mip level `level` (held to the chain) with the sampler's addressing.
inline glm::vec4 SampleBilinearLevel(const gfx::CpuSampler& sampler, int level, float u, float v) {
  if (!sampler.levels || sampler.levelCount <= 0) return sampler.SampleLinear(u, v);
  gfx::CpuSampler one = sampler;
  one.image = &sampler.levels[std::clamp(level, 0, sampler.levelCount - 1)];
  return one.SampleLinear(u, v);
}

// Trilinear read: the level of detail is held to [0, last level]; a whole lod reads one level,
// any other blends level floor(lod) and the next by the fraction.
inline glm::vec4 SampleTrilinear(const gfx::CpuSampler& sampler, float u, float v, float lod) {
  const int last = sampler.levels ? sampler.levelCount - 1 : 0;
  if (!(lod > 0.0f)) lod = 0.0f;  // NaN too
  lod = std::min(lod, float(std::max(last, 0)));
  const int base = int(std::floor(lod));
  const float fraction = lod - float(base);
  const glm::vec4 a = SampleBilinearLevel(sampler, base, u, v);
  if (fraction == 0.0f || base >= last) return a;
  const glm::vec4 b = SampleBilinearLevel(sampler, base + 1, u, v);
  return a + (b - a) * fraction;
}

// Where an anisotropic read looks: `probes` trilinear reads at level `lod`, centred on the
// coordinate and spaced `step` apart (in texture coordinates) along the major axis.
struct AnisotropicFootprint {
  float lod = 0.0f;
  int probes = 1;
  glm::vec2 step{0.0f, 0.0f};
};

// The footprint of a pixel whose texture coordinate changes by ddx and ddy per pixel on a
// texture of width x height texels at level 0. With P and p the longer and shorter gradient in
// level-0 texels: lod = log2(max(p, P / maxAnisotropy)) + lodBias, and ceil(P / 2^lod) probes
// (1 to maxAnisotropy), a single probe where P is within one texel.
inline AnisotropicFootprint ComputeAnisotropicFootprint(glm::vec2 ddx, glm::vec2 ddy, int width, int height,
                                                        int maxAnisotropy, float lodBias) {
  const glm::vec2 size{float(width), float(height)};
  const glm::vec2 tx = ddx * size, ty = ddy * size;
  const float lx = glm::length(tx), ly = glm::length(ty);
  const bool xMajor = lx >= ly;
  const float major = xMajor ? lx : ly, minor = xMajor ? ly : lx;
  const float maxRatio = float(std::max(maxAnisotropy, 1));
  const float footprint = std::max(std::max(minor, major / maxRatio), 1e-20f);
  AnisotropicFootprint f;
  f.lod = std::log2(footprint) + lodBias;
  if (major > 1.0f) {
    float probes = std::min(std::ceil(major / footprint), maxRatio);
    if (!(probes >= 1.0f)) probes = 1.0f;  // an infinite gradient
    f.probes = int(probes);
    f.step = (xMajor ? ddx : ddy) / probes;
  }
  return f;
}

// The anisotropic read at uv: the mean of the footprint's probes.
inline glm::vec4 SampleGrad(const gfx::CpuSampler& sampler, glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy,
                            int maxAnisotropy, float lodBias = 0.0f) {
  if (!sampler.image || sampler.image->empty()) return {0, 0, 0, 0};
  const AnisotropicFootprint f =
      ComputeAnisotropicFootprint(ddx, ddy, sampler.image->width, sampler.image->height, maxAnisotropy, lodBias);
  // Probe i of n sits at (i + 0.5) / n - 0.5 of the major axis from the centre.
  const glm::vec2 first = uv - f.step * (0.5f * float(f.probes - 1));
  glm::vec4 sum(0.0f);
  for (int i = 0; i < f.probes; ++i) {
    const glm::vec2 p = first + f.step * float(i);
    sum += SampleTrilinear(sampler, p.x, p.y, f.lod);
  }
  return sum / float(f.probes);
}

}  // namespace oracle
