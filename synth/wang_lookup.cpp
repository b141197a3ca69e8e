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

gfx::Image SynthesizeWangTexture(const gfx::Image& edgeMap, const gfx::Image& tileSet, int width, int height) {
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
      out.at(x, y) = PackColour(WangPixel(u, v, n, invN, edges, tiles));
    }
  }
  return out;
}
