// Mip-mapped reads on the CPU: level choice, trilinear blend and anisotropic probes, in the same
// order of operations as the GLSL FilteredRead so that the reference device matches OpenGL.
#include "gfx/cpu_filtered_sampler.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace gfx {

glm::vec4 SampleBilinearLevel(const CpuSampler& sampler, int level, float u, float v) {
  if (!sampler.levels || sampler.levelCount <= 0) return sampler.SampleLinear(u, v);
  CpuSampler one = sampler;
  one.image = &sampler.levels[std::clamp(level, 0, sampler.levelCount - 1)];
  return one.SampleLinear(u, v);
}

glm::vec4 SampleTrilinear(const CpuSampler& sampler, float u, float v, float lod) {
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

AnisotropicFootprint ComputeAnisotropicFootprint(glm::vec2 ddx, glm::vec2 ddy, int width, int height,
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

glm::vec4 SampleGrad(const CpuSampler& sampler, glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, int maxAnisotropy,
                     float lodBias) {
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

}  // namespace gfx
