// Mip-mapped texture reads on the CPU with explicit gradients: bilinear within a level, trilinear
// between levels, and an anisotropic read that averages trilinear probes along the footprint's
// major axis. The GLSL function FilteredRead (src/shaders/filtered_read.glsl) does the same
// arithmetic, so both devices pick the same levels and probes. Relies on CpuSampler's mip chain.
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include "image/cpu_sampler.h"

namespace gfx {

// Bilinear read of mip level `level` (held to the chain) with the sampler's addressing.
glm::vec4 SampleBilinearLevel(const CpuSampler& sampler, int level, float u, float v);

// Trilinear read: the level of detail is held to [0, last level]; a whole lod reads one level,
// any other blends level floor(lod) and the next by the fraction.
glm::vec4 SampleTrilinear(const CpuSampler& sampler, float u, float v, float lod);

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
AnisotropicFootprint ComputeAnisotropicFootprint(glm::vec2 ddx, glm::vec2 ddy, int width, int height,
                                                 int maxAnisotropy, float lodBias);

// The anisotropic read at uv: the mean of the footprint's probes.
glm::vec4 SampleGrad(const CpuSampler& sampler, glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, int maxAnisotropy,
                     float lodBias = 0.0f);

}  // namespace gfx
