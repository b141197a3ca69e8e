// The Wang tile lookup on the CPU: the same arithmetic as the pixel programs of the tiling effect,
// for the reference device's pixel programs, tests and tools: the edge map's lookup of the
// two-colour edge set, and the tile map's of the other kinds (synth/tilings.h). Header-only and allocation-free so a
// rasterizer can call it per pixel. It relies on samplers with `glm::vec4 Sample(float u, float v) const`
// (gfx::CpuSampler); it does not choose filters or addressing itself.
#pragma once
#include <cmath>
#include <cstdint>
#include <glm/vec4.hpp>
#include "image/cpu_sampler.h"
#include "image/image.h"
#include "synth/tile_layout.h"
#include "synth/tilings.h"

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

// ---- The other kinds of set ----------------------------------------------------------------
// A corner or three-colour set is drawn from the same random edge map, read as its kind's colours:
// corner (i, j) of the grid (the north-west corner of cell (i, j)) has the colour of texel (i, j)'s
// red byte, and a three-colour cell's west and north edges those of its red and green bytes
// (east and south from the neighbours, as the edge lookup has them), wrapping. The devices read
// a tile map made from it, one texel a cell naming the cell's tile (red its column, green its
// row), so that the lookup takes one read of the map whatever the kind.

// The colour of a byte of the map for `tiling`: two colours as EdgeColourOfByte, three as thirds
// of the byte's range (0..85, 86..170, 171..255).
inline int KindColourOfByte(synth::Tiling tiling, unsigned byte) {
  return synth::ColourCount(tiling) == 3 ? int(byte * 3u >> 8) : EdgeColourOfByte(byte);
}

// The packed tile that the colours around cell (x, y) of `colours` choose for `tiling`.
synth::TilePlace KindTileOfCell(const gfx::Image& colours, synth::Tiling tiling, int x, int y);

// The tile map of `colours` (the random edge map) for `tiling`, the same size; blue 0, alpha 255.
// An empty image for an empty map.
gfx::Image MakeTileMap(const gfx::Image& colours, synth::Tiling tiling);

// The tile-set coordinate for the plane coordinate (u, v) from the tile map (one point read at
// (u, v), wrapping), N = texSize, the set `tilesPerSide` tiles a side (invTilesPerSide = 1 / that).
template <class TileMapSampler>
inline WangTileCoord ComputeTileMapCoord(float u, float v, float texSize, float invTilesPerSide,
                                         const TileMapSampler& tileMap) {
  const glm::vec4 tile = tileMap.Sample(u, v);
  const float su = u * texSize, sv = v * texSize;
  const float fx = su - std::floor(su), fy = sv - std::floor(sv);
  const float column = std::floor(tile.x * 255.0f + 0.5f), row = std::floor(tile.y * 255.0f + 0.5f);
  WangTileCoord t;
  t.column = int(column);
  t.row = int(row);
  t.u = invTilesPerSide * fx + column * invTilesPerSide;
  t.v = invTilesPerSide * fy + row * invTilesPerSide;
  return t;
}

// The same choice made from the colours themselves, as the truth that the tile map is held to:
// `colours` (the random edge map) read with the edge map's sampler where the cell's corners or
// edges are, and the kind's tables of synth/tilings.h. The edge kind's is ComputeWangTileCoord.
template <class EdgeSampler>
inline WangTileCoord ComputeKindTileCoord(float u, float v, float texSize, float invTexSize, synth::Tiling tiling,
                                          const EdgeSampler& colours) {
  if (tiling == synth::Tiling::Edge) return ComputeWangTileCoord(u, v, texSize, invTexSize, colours);
  auto colour = [&](float x) { return KindColourOfByte(tiling, unsigned(std::lround(x * 255.0f))); };
  const glm::vec4 here = colours.Sample(u, v);
  const glm::vec4 east = colours.Sample(u + invTexSize, v);
  const glm::vec4 south = colours.Sample(u, v + invTexSize);
  synth::TilePlace p;
  if (tiling == synth::Tiling::Corner) {
    const glm::vec4 southEast = colours.Sample(u + invTexSize, v + invTexSize);
    p = synth::CornerTile(colour(here.x), colour(east.x), colour(south.x), colour(southEast.x));
  } else {
    p = synth::EdgeTile(tiling, colour(here.x), colour(east.x), colour(here.y), colour(south.y));
  }
  const float inv = 1.0f / float(synth::TilesPerSide(tiling));
  const float su = u * texSize, sv = v * texSize;
  WangTileCoord t;
  t.column = p.column;
  t.row = p.row;
  t.u = inv * (su - std::floor(su)) + float(p.column) * inv;
  t.v = inv * (sv - std::floor(sv)) + float(p.row) * inv;
  return t;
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
// pixels, for previews and checks on the CPU: the tile set of `tiling`'s kind laid by the random
// edge map. An empty result when a size or an input is empty.
gfx::Image SynthesizeWangTexture(const gfx::Image& edgeMap, const gfx::Image& tileSet, int width, int height,
                                 synth::Tiling tiling = synth::Tiling::Edge);
