// CPU helpers around the Wang tile lookup: the two samplers of the tiling effect and a whole-plane
// evaluation for previews and checks. Relies on gfx::CpuSampler; it draws nothing on a device.
#include "synth/wang_lookup.h"


gfx::CpuSampler EdgeMapSampler(const gfx::Image& image) {
  gfx::CpuSampler s;
  s.image = &image;
  s.state = kEdgeMapSamplerState;
  return s;
}

gfx::CpuSampler TileSetSampler(const gfx::Image& image) {
  gfx::CpuSampler s;
  s.image = &image;
  s.state = kTileSetSamplerState;
  return s;
}

namespace {

std::uint32_t PackColour(const glm::vec4& c) {
  return gfx::PackArgb(gfx::UnitToByte(c.w), gfx::UnitToByte(c.x), gfx::UnitToByte(c.y), gfx::UnitToByte(c.z));
}

}  // namespace

synth::TilePlace KindTileOfCell(const gfx::Image& colours, synth::Tiling tiling, int x, int y) {
  const int w = colours.width, h = colours.height;
  const int east = (x + 1) % w, south = (y + 1) % h;
  auto red = [&](int i, int j) { return KindColourOfByte(tiling, gfx::RedOf(colours.at(i, j))); };
  auto green = [&](int i, int j) { return KindColourOfByte(tiling, gfx::GreenOf(colours.at(i, j))); };
  if (tiling == synth::Tiling::Corner) return synth::CornerTile(red(x, y), red(east, y), red(x, south), red(east, south));
  return synth::EdgeTile(tiling, red(x, y), red(east, y), green(x, y), green(x, south));
}

gfx::Image MakeTileMap(const gfx::Image& colours, synth::Tiling tiling) {
  if (colours.empty()) return {};
  gfx::Image map(colours.width, colours.height);
  for (int y = 0; y < colours.height; ++y)
    for (int x = 0; x < colours.width; ++x) {
      const synth::TilePlace p = KindTileOfCell(colours, tiling, x, y);
      map.at(x, y) = gfx::PackArgb(0xFF, unsigned(p.column), unsigned(p.row), 0);
    }
  return map;
}

gfx::Image SynthesizeWangTexture(const gfx::Image& edgeMap, const gfx::Image& tileSet, int width, int height,
                                 synth::Tiling tiling) {
  if (width <= 0 || height <= 0 || edgeMap.empty() || tileSet.empty() || edgeMap.width != edgeMap.height)
    return {};
  const float n = float(edgeMap.width);
  const float invN = 1.0f / n;
  const gfx::CpuSampler edges = EdgeMapSampler(edgeMap);
  const gfx::CpuSampler tiles = TileSetSampler(tileSet);
  gfx::Image out(width, height);
  for (int y = 0; y < height; ++y) {
    const float v = (float(y) + 0.5f) / float(height);
    for (int x = 0; x < width; ++x) {
      const float u = (float(x) + 0.5f) / float(width);
      const WangTileCoord t = ComputeKindTileCoord(u, v, n, invN, tiling, edges);
      out.at(x, y) = PackColour(tiles.Sample(t.u, t.v));
    }
  }
  return out;
}
