// The Wang tile lookup on the CPU: the same arithmetic as the pixel program of the tiling effect,
// for the reference device's pixel program, tests and tools. Header-only and allocation-free so a
// rasterizer can call it per pixel. It relies on samplers with `glm::vec4 Sample(float u, float v) const`
// (gfx::CpuSampler); it does not choose filters or addressing itself.
#pragma once
#include <cmath>
#include <cstdint>
#include <glm/vec4.hpp>
#include "image/cpu_sampler.h"
#include "image/image.h"
#include "synth/tile_layout.h"

// Edge colour of a channel value x in [0, 1]: 1 when x - 0.5 >= 0, else 0.
inline int EdgeColour(float x) { return x - 0.5f >= 0.0f ? 1 : 0; }
// The same for a stored byte, read as byte / 255 in single precision (128..255 give 1).
inline int EdgeColourOfByte(unsigned byte) { return EdgeColour(float(byte) * (1.0f / 255.0f)); }

struct WangTileCoord {
  float u = 0, v = 0;    // where the tile set is read
  int column = 0, row = 0;  // the chosen tile
};

// The tile-set coordinate for the plane coordinate (u, v) with N = texSize and 1/N = invTexSize.
// `edges` reads the random edge map (point sampling, wrap addressing): at (u + 1/N, v) for the
// east colour, at (u, v) for west and north, at (u, v + 1/N) for south.
template <class EdgeSampler>
inline WangTileCoord ComputeWangTileCoord(float u, float v, float texSize, float invTexSize,
                                          const EdgeSampler& edges) {
  const glm::vec4 east = edges.Sample(u + invTexSize, v);
  const glm::vec4 centre = edges.Sample(u, v);
  const glm::vec4 south = edges.Sample(u, v + invTexSize);
  const int cw = EdgeColour(centre.x), ce = EdgeColour(east.x);
  const int cn = EdgeColour(centre.y), cs = EdgeColour(south.y);
  const float su = u * texSize, sv = v * texSize;
  const float fx = su - std::floor(su), fy = sv - std::floor(sv);
  WangTileCoord t;
  t.column = kTileColumn[cw][ce];
  t.row = kTileRow[cn][cs];
  t.u = 0.25f * fx + float(t.column) * 0.25f;
  t.v = 0.25f * fy + float(t.row) * 0.25f;
  return t;
}

// The full pixel: three edge-map reads, then one read of the tile set (bilinear, clamp, level 0).
template <class EdgeSampler, class TileSampler>
inline glm::vec4 WangPixel(float u, float v, float texSize, float invTexSize, const EdgeSampler& edges,
                           const TileSampler& tiles) {
  const WangTileCoord t = ComputeWangTileCoord(u, v, texSize, invTexSize, edges);
  return tiles.Sample(t.u, t.v);
}

// How the tiling effect reads its two textures, for its sampler parameters and the CPU samplers
// below alike: the edge map point-sampled and wrapped, the tile set bilinear and clamped to its
// edges; neither reads mip levels.
inline constexpr gfx::SamplerState kEdgeMapSamplerState{.minFilter = gfx::Filter::Point,
                                                        .magFilter = gfx::Filter::Point,
                                                        .mipFilter = gfx::Filter::None,
                                                        .addressU = gfx::AddressMode::Wrap,
                                                        .addressV = gfx::AddressMode::Wrap};
inline constexpr gfx::SamplerState kTileSetSamplerState{.minFilter = gfx::Filter::Linear,
                                                        .magFilter = gfx::Filter::Linear,
                                                        .mipFilter = gfx::Filter::None,
                                                        .addressU = gfx::AddressMode::Clamp,
                                                        .addressV = gfx::AddressMode::Clamp};

// CPU samplers with those states. The image must outlive the sampler.
gfx::CpuSampler EdgeMapSampler(const gfx::Image& image);
gfx::CpuSampler TileSetSampler(const gfx::Image& image);

// The synthesized texture of the whole plane evaluated at the centres of a width x height grid of
// pixels, for previews and checks on the CPU. An empty result when a size or an input is empty.
gfx::Image SynthesizeWangTexture(const gfx::Image& edgeMap, const gfx::Image& tileSet, int width, int height);
