// The split view's second set on the device: its set loaded or taken from the made levels, its
// map made beside the shown set's from the same random values, and the textures of the filtered
// modes made in the frame that first draws them with it.
#include "src/compare_set.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gfx/texture_from_file.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/mode_textures.h"
#include "synth/wang_lookup.h"

namespace {

// The second set's objects on the device; its level 0 is kept for its mode textures.
struct CompareSet {
  std::unique_ptr<gfx::Texture> tiles, map, chain, gaussian, table;
  glm::mat4 colour{1.0f};
  synth::Tiling tiling = synth::Tiling::Edge;
  gfx::Image top;
  bool modeTexturesFailed = false;  // told once; the right part then draws the exact mode
};
CompareSet& g_CompareSet = *new CompareSet;  // its textures are released with the device, never at exit

}  // namespace

PlaneSet ShownPlaneSet() {
  return {g_pWangTexture.get(), g_pRandTexture.get(), g_pFilteredWangTexture.get(), g_pGaussianTexture.get(),
          g_pHistogramTableTexture.get(), &g_mStochasticColour, g_TileSetTiling};
}

bool CompareSetOnDevice() { return g_CompareSet.tiles && g_CompareSet.map; }

PlaneSet ComparePlaneSet() {
  const CompareSet& s = g_CompareSet;
  return {s.tiles.get(), s.map.get(), s.chain.get(), s.gaussian.get(), s.table.get(), &s.colour, s.tiling};
}

gfx::Status CreateCompareSet(gfx::Device* device) {
  ReleaseCompareSet();
  if (!g_CompareTiling) return gfx::kOk;
  std::vector<gfx::Image> levels;
  if (!g_CompareExampleTileSet.empty()) {
    levels = g_CompareExampleTileSet;
    g_CompareSet.tiling = g_CompareExampleTileSetTiling;
  } else if (!g_CompareTileSetPath.empty()) {
    std::string error;
    const gfx::Status status = LoadTileSetFile(g_CompareTileSetPath, &levels, &g_CompareSet.tiling, &error);
    if (gfx::Failed(status)) {
      std::fprintf(stderr, "wangtiles: %s: %s\n", g_CompareTileSetPath.c_str(),
                   error.empty() ? "it cannot be loaded" : error.c_str());
      return status;
    }
  } else {
    return gfx::kOk;  // made once an example is given
  }
  g_CompareSet.top = levels[0];
  const gfx::Status status = gfx::CreateTextureFromImages(*device, std::move(levels), &g_CompareSet.tiles);
  if (gfx::Failed(status)) ReleaseCompareSet();
  return status;
}

gfx::Status CreateCompareMap(gfx::Device* device, const gfx::Image& colours) {
  g_CompareSet.map.reset();
  if (!g_CompareSet.tiles) return gfx::kOk;
  gfx::Status status = device->CreateTexture(colours.width, colours.height, 1, gfx::Format::A8R8G8B8, &g_CompareSet.map);
  if (gfx::Failed(status)) return status;
  status = g_CompareSet.tiling == synth::Tiling::Edge ? g_CompareSet.map->Upload(0, colours)
                                                      : g_CompareSet.map->Upload(0, MakeTileMap(colours, g_CompareSet.tiling));
  if (gfx::Failed(status)) g_CompareSet.map.reset();
  return status;
}

bool EnsureCompareModeTextures(gfx::Device* device, TextureMode mode) {
  const ModeTextureKinds kinds = ModeTextureKindsOf(mode);
  CompareSet& s = g_CompareSet;
  const bool chain = kinds.filteredWang && !s.chain, stochastic = kinds.stochastic && !(s.gaussian && s.table);
  if (!chain && !stochastic) return true;
  if (s.modeTexturesFailed) return false;
  ModeTextureImages images = MakeModeTextureImages(s.top, {.filteredWang = chain, .stochastic = stochastic});
  gfx::Status status = gfx::kOk;
  if (chain) status = gfx::CreateTextureFromImages(*device, std::move(images.filteredWang), &s.chain);
  if (gfx::Succeeded(status) && stochastic) {
    status = gfx::CreateTextureFromImages(*device, std::move(images.stochastic.levels), &s.gaussian);
    if (gfx::Succeeded(status))
      status = gfx::CreateTextureFromImages(*device, {std::move(images.stochastic.table)}, &s.table);
    s.colour = images.stochastic.colour;
  }
  if (gfx::Succeeded(status)) return true;
  std::fprintf(stderr, "wangtiles: cannot make the textures of the %s mode for the second tile set\n",
               TextureModeName(mode));
  s.chain.reset();
  s.gaussian.reset();
  s.table.reset();
  s.modeTexturesFailed = true;
  return false;
}

void ReleaseCompareSet() { g_CompareSet = CompareSet(); }
