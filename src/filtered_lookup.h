// The filtered texture modes on the CPU, the same arithmetic as their GLSL programs
// (wang_filtered.frag, repeat.frag, hex.frag): the Wang lookup read through the wrapped mip
// chain, tile (0, 3) repeated, and hex-tiling of that tile. Every read is gfx::SampleGrad with the
// gradients of the continuous plane coordinate. Header-only for the reference device's programs.
#pragma once
#include <cmath>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include "gfx/cpu_filtered_sampler.h"
#include "src/wang_lookup.h"

inline constexpr int kModeMaxAnisotropy = 8;
// The modes read a third of a level sharper than the footprint: trilinear filtering at the
// footprint's own level blurs more than a box over the pixel would (measured against the truth
// by tests/texture_modes_test.cpp). The same constant is in filtered_read.glsl.
inline constexpr float kModeLodBias = -0.35f;

// The Wang lookup's tile choice, then the tile set's wrapped chain read at the gradients of
// (u, v) scaled to the tile set (N / 4 tiles of it per unit of the plane).
inline glm::vec4 FilteredWangPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float invTexSize,
                                   float lodBias, const gfx::CpuSampler& edges, const gfx::CpuSampler& tileSet) {
  const WangTileCoord t = ComputeWangTileCoord(uv.x, uv.y, texSize, invTexSize, edges);
  const float scale = 0.25f * texSize;
  return gfx::SampleGrad(tileSet, {t.u, t.v}, ddx * scale, ddy * scale, kModeMaxAnisotropy, kModeLodBias + lodBias);
}

// One tile repeated N x N times.
inline glm::vec4 RepeatPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float lodBias,
                             const gfx::CpuSampler& tile) {
  return gfx::SampleGrad(tile, uv * texSize, ddx * texSize, ddy * texSize, kModeMaxAnisotropy, kModeLodBias + lodBias);
}

// A random offset in [0, 1)^2 for a corner of the hex-tiling's triangle grid.
inline glm::vec2 HexCornerOffset(int x, int y) {
  std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u;
  h = (h ^ (h >> 16)) * 0x7feb352du;
  h = (h ^ (h >> 15)) * 0x846ca68bu;
  h ^= h >> 16;
  return glm::vec2(float(h & 0xffffu), float(h >> 16)) * (1.0f / 65536.0f);
}

// Hex-tiling by example: three reads of the tile at the offsets of the pixel's triangle corners,
// blended with the barycentric weights to the 7th power times the reads' eased luminance.
inline glm::vec4 HexPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float lodBias,
                          const gfx::CpuSampler& tile) {
  const glm::vec2 st = uv * texSize, dx = ddx * texSize, dy = ddy * texSize;
  const glm::vec2 grid = st * 3.4641016f;
  const glm::vec2 skewed(grid.x - 0.57735027f * grid.y, 1.15470054f * grid.y);
  const int bx = gfx::CpuSampler::FloorToInt(skewed.x), by = gfx::CpuSampler::FloorToInt(skewed.y);
  const glm::vec2 f = skewed - glm::vec2(std::floor(skewed.x), std::floor(skewed.y));
  const float z = 1.0f - f.x - f.y;
  const float upper = z < 0.0f ? 1.0f : 0.0f;
  const float sign = 2.0f * upper - 1.0f;
  const glm::vec3 w(-z * sign, upper - f.y * sign, upper - f.x * sign);
  const int s = int(upper);
  const int cx[3] = {bx + s, bx + s, bx + 1 - s}, cy[3] = {by + s, by + 1 - s, by + s};
  glm::vec4 c[3];
  for (int i = 0; i < 3; ++i)
    c[i] = gfx::SampleGrad(tile, st + HexCornerOffset(cx[i], cy[i]), dx, dy, kModeMaxAnisotropy, kModeLodBias + lodBias);
  const glm::vec3 luminance(c[0].r * 0.299f + c[0].g * 0.587f + c[0].b * 0.114f,
                            c[1].r * 0.299f + c[1].g * 0.587f + c[1].b * 0.114f,
                            c[2].r * 0.299f + c[2].g * 0.587f + c[2].b * 0.114f);
  const glm::vec3 w2 = w * w;
  glm::vec3 weights = (0.4f + 0.6f * luminance) * (w2 * w2 * w2 * w);
  weights /= weights.x + weights.y + weights.z;
  return weights.x * c[0] + weights.y * c[1] + weights.z * c[2];
}
