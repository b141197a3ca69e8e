// The tiling effect's pixel programs one pixel at a time, the readable form that the reference
// device's span programs (src/programs/) are held to, byte for byte: the same arithmetic as their
// GLSL (src/shaders/): the exact lookup and the plain read, then the filtered modes: the Wang
// lookup read through the wrapped mip chain, the whole set repeated, and hex and stochastic tiling
// of it, every read oracle::SampleGrad with the gradients of the continuous plane coordinate; and
// the corner and three-colour sets' lookups through their tile map.
// PerPixel makes any of them a device program; PlainTileEffectDesc is the effect with these.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include "gfx/cpu_span.h"
#include "gfx/effect.h"
#include "src/pixel_programs.h"
#include "synth/wang_lookup.h"
#include "tests/oracles/filtered_reads.h"

namespace oracle {

// The Wang lookup's tile choice, then the tile set's wrapped chain read at the gradients of
// (u, v) scaled to the tile set (N / 4 tiles of it per unit of the plane).
inline glm::vec4 FilteredWangPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float invTexSize,
                                   float lodBias, const gfx::CpuSampler& edges, const gfx::CpuSampler& tileSet) {
  const WangTileCoord t = ComputeWangTileCoord(uv.x, uv.y, texSize, invTexSize, edges);
  const float scale = 0.25f * texSize;
  return SampleGrad(tileSet, {t.u, t.v}, ddx * scale, ddy * scale, kModeMaxAnisotropy, kModeLodBias + lodBias);
}

// The tile map's choice of tile for a corner or three-colour set, then its wrapped chain read at
// the gradients of (u, v) scaled to the tile set (N / (tiles a side) tiles of it per unit).
inline glm::vec4 FilteredTileMapPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float invTilesPerSide,
                                      float lodBias, const gfx::CpuSampler& tileMap, const gfx::CpuSampler& tileSet) {
  const WangTileCoord t = ComputeTileMapCoord(uv.x, uv.y, texSize, invTilesPerSide, tileMap);
  const float scale = invTilesPerSide * texSize;
  return SampleGrad(tileSet, {t.u, t.v}, ddx * scale, ddy * scale, kModeMaxAnisotropy, kModeLodBias + lodBias);
}

// The whole tile set as one repeating texture, which it is by its own layout: one tile a cell,
// the set repeating every 4 cells.
inline glm::vec4 RepeatPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float lodBias,
                             const gfx::CpuSampler& tileSet, float invTilesPerSide = 0.25f) {
  const float scale = invTilesPerSide * texSize;
  return SampleGrad(tileSet, uv * scale, ddx * scale, ddy * scale, kModeMaxAnisotropy, kModeLodBias + lodBias);
}

// A random offset in [0, 1)^2 for a corner of the triangle grid of hex and stochastic tiling.
inline glm::vec2 HexCornerOffset(int x, int y) {
  std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u;
  h = (h ^ (h >> 16)) * 0x7feb352du;
  h = (h ^ (h >> 15)) * 0x846ca68bu;
  h ^= h >> 16;
  return glm::vec2(float(h & 0xffffu), float(h >> 16)) * (1.0f / 65536.0f);
}

// The triangle of the grid over texture coordinate st (edges 1 / sqrt(3) of a texture's side
// long): its three corners and the point's barycentric weights towards them.
struct GridTriangle {
  int cx[3], cy[3];
  glm::vec3 weights;
};

inline GridTriangle TriangleAt(glm::vec2 st) {
  const glm::vec2 grid = st * 3.4641016f;  // 2 sqrt(3)
  const glm::vec2 skewed(grid.x - 0.57735027f * grid.y, 1.15470054f * grid.y);
  const int bx = gfx::CpuSampler::FloorToInt(skewed.x), by = gfx::CpuSampler::FloorToInt(skewed.y);
  const glm::vec2 f = skewed - glm::vec2(std::floor(skewed.x), std::floor(skewed.y));
  const float z = 1.0f - f.x - f.y;
  const float upper = z < 0.0f ? 1.0f : 0.0f;
  const float sign = 2.0f * upper - 1.0f;
  const int s = int(upper);
  return {{bx + s, bx + s, bx + 1 - s}, {by + s, by + 1 - s, by + s},
          glm::vec3(-z * sign, upper - f.y * sign, upper - f.x * sign)};
}

// The three reads of hex and stochastic tiling at (u, v) with its gradients, scaled to the tile
// set: `texture` read at the offsets of the pixel's triangle corners.
struct CornerReads {
  glm::vec2 dx, dy;  // the gradients, scaled
  GridTriangle triangle;
  glm::vec4 read[3];
};

inline CornerReads ReadCorners(const gfx::CpuSampler& texture, glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy,
                               float texSize, float lodBias, float invTilesPerSide = 0.25f) {
  const float scale = invTilesPerSide * texSize;
  const glm::vec2 st = uv * scale;
  CornerReads r{ddx * scale, ddy * scale, TriangleAt(st), {}};
  for (int i = 0; i < 3; ++i)
    r.read[i] = SampleGrad(texture, st + HexCornerOffset(r.triangle.cx[i], r.triangle.cy[i]), r.dx, r.dy,
                           kModeMaxAnisotropy, kModeLodBias + lodBias);
  return r;
}

// Hex-tiling by example of the tile set: three reads at the offsets of the pixel's triangle
// corners, blended with the barycentric weights to the 7th power times the reads' eased luminance.
inline glm::vec4 HexPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float lodBias,
                          const gfx::CpuSampler& tileSet, float invTilesPerSide = 0.25f) {
  const CornerReads corners = ReadCorners(tileSet, uv, ddx, ddy, texSize, lodBias, invTilesPerSide);
  const GridTriangle& t = corners.triangle;
  const glm::vec4(&c)[3] = corners.read;
  const glm::vec3 luminance(c[0].r * 0.299f + c[0].g * 0.587f + c[0].b * 0.114f,
                            c[1].r * 0.299f + c[1].g * 0.587f + c[1].b * 0.114f,
                            c[2].r * 0.299f + c[2].g * 0.587f + c[2].b * 0.114f);
  const glm::vec3 w = t.weights, w2 = w * w;
  glm::vec3 weights = (0.4f + 0.6f * luminance) * (w2 * w2 * w2 * w);
  weights /= weights.x + weights.y + weights.z;
  return weights.x * c[0] + weights.y * c[1] + weights.z * c[2];
}

// The Gaussian values' blend of stochastic tiling: weighted by the barycentric weights, then
// moved back to the Gaussian's mean and deviation (mean 1/2; the variance of a sum of
// independent reads is the sum of the weights' squares times theirs).
inline glm::vec3 VariancePreservingBlend(const glm::vec4 (&g)[3], glm::vec3 w) {
  const glm::vec3 mixed = w.x * glm::vec3(g[0]) + w.y * glm::vec3(g[1]) + w.z * glm::vec3(g[2]);
  return (mixed - 0.5f) / std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z) + 0.5f;
}

// Reads the tables back to the set's histogram: channel c of row `lod` (held to the levels, rows
// blended between) at the Gaussian value's entry.
inline glm::vec3 HistogramTableRead(const gfx::CpuSampler& table, glm::vec3 gaussian, float lod, float levels) {
  const float width = float(table.image->width), height = float(table.image->height);
  const float row = std::min(std::max(lod, 0.0f), levels - 1.0f);
  const float v = (row + 0.5f) / height;
  auto entry = [&](float g) { return (std::min(std::max(g, 0.0f), 1.0f) * (width - 1.0f) + 0.5f) / width; };
  return glm::vec3(table.SampleLinear(entry(gaussian.x), v).r, table.SampleLinear(entry(gaussian.y), v).g,
                   table.SampleLinear(entry(gaussian.z), v).b);
}

// Stochastic tiling with histogram-preserving blending (Deliot and Heitz 2019) of the tile set's
// Gaussian form (src/histogram_transform.h): three reads at the triangle corners' offsets, the
// variance-preserving blend, the table of the read's level back to the set's histogram, and the
// colour axes back to red, green and blue (`colour` as GaussianTileSet::colour).
inline glm::vec4 StochasticPixel(glm::vec2 uv, glm::vec2 ddx, glm::vec2 ddy, float texSize, float lodBias,
                                 const glm::mat4& colour, const gfx::CpuSampler& gaussian,
                                 const gfx::CpuSampler& table, float invTilesPerSide = 0.25f) {
  if (!gaussian.image || gaussian.image->empty() || !table.image || table.image->empty()) return {0, 0, 0, 0};
  const CornerReads corners = ReadCorners(gaussian, uv, ddx, ddy, texSize, lodBias, invTilesPerSide);
  const GridTriangle& t = corners.triangle;
  const glm::vec4(&g)[3] = corners.read;
  const glm::vec2 dx = corners.dx, dy = corners.dy;
  // The table of the level whose texels spread as the reads' footprint does: the level they took,
  // and half a level more for each doubling of the probes averaged along it.
  const AnisotropicFootprint footprint = ComputeAnisotropicFootprint(
      dx, dy, gaussian.image->width, gaussian.image->height, kModeMaxAnisotropy, kModeLodBias + lodBias);
  const float row = footprint.lod + 0.5f * std::log2(float(footprint.probes));
  const glm::vec3 axes = HistogramTableRead(table, VariancePreservingBlend(g, t.weights), row, colour[3].w);
  const glm::vec3 rgb = glm::vec3(colour[0]) * axes.x + glm::vec3(colour[1]) * axes.y +
                        glm::vec3(colour[2]) * axes.z + glm::vec3(colour[3]);
  const glm::vec3 w = t.weights;
  return glm::vec4(rgb, w.x * g[0].a + w.y * g[1].a + w.z * g[2].a);
}

// ---- The programs in the effect's form ------------------------------------------------------

// A pixel program of one pixel: its varyings, their differences across its quad, the constants
// and samplers.
using Pixel = glm::vec4 (*)(const float* varyings, const float* ddx, const float* ddy, const glm::vec4* c,
                            const gfx::CpuSampler* s);

// The exact lookup: c0.x = N, c1.x = 1/N; s0 the tile set, s1 the edge map.
inline glm::vec4 WangPixelProgram(const float* v, const float*, const float*, const glm::vec4* c,
                                  const gfx::CpuSampler* s) {
  return WangPixel(v[0], v[1], c[0].x, c[1].x, s[1], s[0]);
}

// The plain read of s0.
inline glm::vec4 SimplePixelProgram(const float* v, const float*, const float*, const glm::vec4*,
                                    const gfx::CpuSampler* s) {
  return s[0].Sample(v[0], v[1]);
}

// The filtered modes: c0.x = N, c1.x = 1/N, c2.x = lod bias; s0 the mode's texture, s1 the edge map.
inline glm::vec4 FilteredWangPixelProgram(const float* v, const float* ddx, const float* ddy, const glm::vec4* c,
                                          const gfx::CpuSampler* s) {
  return FilteredWangPixel({v[0], v[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[1].x, c[2].x, s[1], s[0]);
}

inline glm::vec4 RepeatPixelProgram(const float* v, const float* ddx, const float* ddy, const glm::vec4* c,
                                    const gfx::CpuSampler* s) {
  return RepeatPixel({v[0], v[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[2].x, s[0], c[7].x);
}

inline glm::vec4 HexPixelProgram(const float* v, const float* ddx, const float* ddy, const glm::vec4* c,
                                 const gfx::CpuSampler* s) {
  return HexPixel({v[0], v[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[2].x, s[0], c[7].x);
}

// Stochastic tiling: c2.x = lod bias, c3..c6 the colour matrix; s0 the Gaussian form, s1 its tables.
// The whole set is read one tile a cell: c7.x = 1 / its tiles a side, here and in repeat and hex.
inline glm::vec4 StochasticPixelProgram(const float* v, const float* ddx, const float* ddy, const glm::vec4* c,
                                        const gfx::CpuSampler* s) {
  const glm::mat4 colour(c[3], c[4], c[5], c[6]);
  return StochasticPixel({v[0], v[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[2].x, colour, s[0], s[1], c[7].x);
}

// The corner and three-colour sets' lookups: c0.x = N, c7.x = 1 / the set's tiles a side, c2.x
// = lod bias; s0 the tile set (its chain), s1 the tile map.
inline glm::vec4 TileMapPixelProgram(const float* v, const float*, const float*, const glm::vec4* c,
                                     const gfx::CpuSampler* s) {
  const WangTileCoord t = ComputeTileMapCoord(v[0], v[1], c[0].x, c[7].x, s[1]);
  return s[0].Sample(t.u, t.v);
}

inline glm::vec4 FilteredTileMapPixelProgram(const float* v, const float* ddx, const float* ddy, const glm::vec4* c,
                                             const gfx::CpuSampler* s) {
  return FilteredTileMapPixel({v[0], v[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[7].x, c[2].x, s[1], s[0]);
}

// A device program that runs `program` pixel by pixel over the span's lanes: a Pixel, or one
// that reads no differences, glm::vec4 (const float* varyings, const glm::vec4* c, const gfx::CpuSampler* s).
template <auto program>
void PerPixel(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
              const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  for (int k = 0; k < gfx::kSpanPixels; ++k) {
    float v[gfx::kMaxVaryings], dx[gfx::kMaxVaryings], dy[gfx::kMaxVaryings];
    for (int i = 0; i < gfx::kMaxVaryings; ++i)
      v[i] = in.varyings[i][k], dx[i] = ddx.varyings[i][k], dy[i] = ddy.varyings[i][k];
    glm::vec4 colour;
    if constexpr (std::is_invocable_v<decltype(program), const float*, const glm::vec4*, const gfx::CpuSampler*>)
      colour = program(v, c, s);
    else
      colour = program(v, dx, dy, c, s);
    out.r[k] = colour.r, out.g[k] = colour.g, out.b[k] = colour.b, out.a[k] = colour.a;
  }
}

// The effect's plain per-pixel program for its span program `program` (null for one it does not know).
inline gfx::CpuPixelProgram PlainProgramOf(gfx::CpuPixelProgram program) {
  const std::pair<gfx::CpuPixelProgram, gfx::CpuPixelProgram> known[] = {
      {programs::WangPixelSpan, PerPixel<WangPixelProgram>},
      {programs::SimplePixelSpan, PerPixel<SimplePixelProgram>},
      {programs::FilteredWangPixelSpan, PerPixel<FilteredWangPixelProgram>},
      {programs::RepeatPixelSpan, PerPixel<RepeatPixelProgram>},
      {programs::HexPixelSpan, PerPixel<HexPixelProgram>},
      {programs::StochasticPixelSpan, PerPixel<StochasticPixelProgram>},
      {programs::TileMapPixelSpan, PerPixel<TileMapPixelProgram>},
      {programs::FilteredTileMapPixelSpan, PerPixel<FilteredTileMapPixelProgram>},
  };
  for (const auto& [span, plain] : known)
    if (span == program) return plain;
  return nullptr;
}

// `desc` with every pass's pixel program replaced by its plain per-pixel form.
inline gfx::EffectDesc WithPlainPrograms(gfx::EffectDesc desc) {
  for (gfx::EffectTechniqueDesc& technique : desc.techniques)
    for (gfx::EffectPassDesc& pass : technique.passes) pass.program.cpuPixel = PlainProgramOf(pass.program.cpuPixel);
  return desc;
}

}  // namespace oracle
