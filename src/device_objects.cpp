// The four device callbacks: what the program draws with is made when a device is created, told
// of each loss and reset, and released when the device goes. Every step checks for its object,
// so any callback may run again, after a partial creation, or twice in a row.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "gfx/texture_from_file.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/compare_set.h"
#include "src/example_tile_set.h"
#include "src/mode_textures.h"
#include "src/random_edge_map.h"
#include "src/tile_effect.h"
#include "synth/wang_lookup.h"

gfx::Status CreateRandomEdgeMap(gfx::Device* device) {
  gfx::Status status = device->CreateTexture(int(g_nTexSize), int(g_nTexSize), 1, gfx::Format::A8R8G8B8, &g_pRandTexture);
  if (gfx::Failed(status)) return status;
  gfx::Image map{int(g_nTexSize), int(g_nTexSize)};
  status = FillRandomEdgeMap(map);
  if (gfx::Failed(status)) return status;
  status = CreateCompareMap(device, map);
  if (gfx::Failed(status)) return status;
  // A corner or three-colour set reads the tile map made from the same random values.
  if (g_TileSetTiling != synth::Tiling::Edge) return g_pRandTexture->Upload(0, MakeTileMap(map, g_TileSetTiling));
  return g_pRandTexture->Upload(0, map);
}

namespace {

// A large set's textures of every mode at once would not fit the memory the program keeps to:
// those no shown mode reads go before others are made. A smaller set keeps them all (going back
// costs nothing).
bool LargeTileSet() {
  constexpr long long kKeepEveryModeTexels = 2048 * 2048;
  return g_pWangTexture && (long long)g_pWangTexture->Width() * g_pWangTexture->Height() > kKeepEveryModeTexels;
}

void MakeRoomForModeTextures(ModeTextureKinds wanted) {
  if (LargeTileSet()) ReleaseModeTexturesBut(ShownModeTextureKinds() | wanted);
}

bool Overlap(ModeTextureKinds a, ModeTextureKinds b) {
  return (a.filteredWang && b.filteredWang) || (a.stochastic && b.stochastic);
}

}  // namespace

gfx::Status EnsureModeTextures(gfx::Device* device, TextureMode mode, bool* ready) {
  *ready = false;
  ModeTextureKinds missing = MissingModeTextures(ModeTextureKindsOf(mode));
  if (std::optional<FailedModeTextureUpload> failed = TakeFailedModeTextureUpload())
    if (Overlap(failed->kinds, missing)) return failed->status;
  if (std::optional<ModeTextureJobResult> made = TakeModeTextureJob()) {
    if (gfx::Failed(made->status) && Overlap(made->kinds, missing)) return made->status;
    if (gfx::Succeeded(made->status)) {
      // They go up a part a frame (ContinueModeTextureUpload, called by the frame update).
      MakeRoomForModeTextures(made->kinds);
      BeginModeTextureUpload(device, std::move(made->images));
    }
    missing = MissingModeTextures(ModeTextureKindsOf(mode));
  }
  if (!missing.any()) {
    *ready = true;
    return gfx::kOk;
  }
  // One job (or its upload) at a time; this one's comes next.
  if (RunningModeTextureJob().any() || UploadingModeTextures().any()) return gfx::kOk;

  // A small set's textures take a few milliseconds: made in the frame that first draws the mode.
  // A larger one's (seconds at 4096 x 4096) are made on a worker while the frames go on.
  const bool inFrame =
      !g_pWangTexture || (long long)g_pWangTexture->Width() * g_pWangTexture->Height() <= kModeTexturesInFrameTexels;
  std::string path;
  if (g_ExampleTileSet.empty()) {
    const gfx::Status status = FindTileSet(&path);
    if (gfx::Failed(status)) return status;
  }
  // A large set's mode textures take the memory its kept decoding holds (the next device reads
  // the file again).
  if (LargeTileSet()) ForgetKeptTileSet();
  if (!inFrame && StartModeTextureJob(missing, g_ExampleTileSet.empty() ? gfx::Image() : g_ExampleTileSet[0], path))
    return gfx::kOk;
  MakeRoomForModeTextures(missing);
  const gfx::Status status = g_ExampleTileSet.empty()
                                 ? CreateModeTextures(device, path, missing)
                                 : CreateModeTextures(device, MakeModeTextureImages(g_ExampleTileSet[0], missing));
  if (gfx::Failed(status)) {
    ResetModeTextures();
    return status;
  }
  *ready = true;
  return gfx::kOk;
}

namespace {

const gfx::FontDesc kOverlayFontDesc{.height = 15, .bold = true, .face = "Arial"};

// What PrepareDeviceObjects made; the first device's creation takes it, later ones make their own.
struct PreparedDeviceObjects {
  gfx::PreparedGlyphAtlas overlayFont;
  TileSetImages tileSet;
  ModeTextureImages modeTextures;  // those the modes of the first frame read
};
std::optional<PreparedDeviceObjects> g_PreparedObjects;

}  // namespace

void PrepareDeviceObjects(void* /*context*/) {
  PreparedDeviceObjects prepared{gfx::PrepareGlyphAtlas(gfx::AtPixelScale(kOverlayFontDesc, g_Framework.PixelScale())),
                                 LoadTileSetImages(), {}};
  // The first frame of a filtered mode reads its own textures: made from the same decoding.
  const ModeTextureKinds kinds = ShownModeTextureKinds();
  if (kinds.any() && gfx::Succeeded(prepared.tileSet.loaded))
    prepared.modeTextures = MakeModeTextureImages(TileSetLevels(prepared.tileSet)[0], kinds);
  g_PreparedObjects = std::move(prepared);
}

gfx::Status HandleDeviceCreated(gfx::Device* device, const fw::BackBufferDesc& /*backBuffer*/, void* /*context*/) {
  g_pDevice = device;
  ForgetDrawnModes();
  std::optional<PreparedDeviceObjects> prepared = std::exchange(g_PreparedObjects, std::nullopt);

  // Whether made now or before, failures are told here, in this order.
  std::string fontError;
  const gfx::FontDesc fontDesc = gfx::AtPixelScale(kOverlayFontDesc, g_Framework.PixelScale());
  gfx::Status status = prepared && prepared->overlayFont.desc.height == fontDesc.height
                           ? gfx::Font::Create(*device, std::move(prepared->overlayFont), &g_pOverlayFont, &fontError)
                           : gfx::Font::Create(*device, fontDesc, &g_pOverlayFont, &fontError);
  if (gfx::Failed(status)) {
    std::fprintf(stderr, "wangtiles: %s\n", fontError.c_str());
    return status;
  }

  TileSetImages tileSet = prepared ? std::move(prepared->tileSet) : LoadTileSetImages();
  std::fputs(tileSet.searchReport.c_str(), stderr);
  if (gfx::Failed(tileSet.found)) {
    if (!tileSet.missingFile.empty()) g_Framework.NameNextFailure(tileSet.missingFile);
    return tileSet.found;
  }
  if (gfx::Failed(tileSet.loaded)) {
    if (!tileSet.loadError.empty())
      std::fprintf(stderr, "wangtiles: %s: %s\n", tileSet.path.c_str(), tileSet.loadError.c_str());
    return tileSet.loaded;
  }
  g_TileSetTiling = tileSet.tiling;
  status = gfx::CreateTextureFromImages(*device, TileSetLevels(tileSet), &g_pWangTexture);
  if (gfx::Failed(status)) return status;
  // A file's decoding is kept: a later device (a device change, the set a drop judged) uploads
  // it again without reading the file, while the file stays as it was.
  KeepTileSetImages(std::move(tileSet));
  // Textures of the filtered modes that cannot be made now are made when first drawn, or not.
  if (prepared && gfx::Failed(CreateModeTextures(device, std::move(prepared->modeTextures)))) {
    ResetModeTextures();
  }
  status = CreateCompareSet(device);
  if (gfx::Failed(status)) return status;
  const std::uint32_t randomStateBefore = g_nRandState;
  status = CreateRandomEdgeMap(device);
  if (gfx::Failed(status)) return status;

  status = gfx::Effect::Create(*device, TileEffectDesc(), &g_pTileEffect);
  if (gfx::Failed(status)) return status;

  g_ViewCamera.SetViewParams(glm::vec3(0.0f, 3.0f, -3.0f), glm::vec3(0.0f, 0.0f, 0.0f));
  if (prepared) StartExampleAtStartUp(randomStateBefore);
  return gfx::kOk;
}

gfx::Status HandleDeviceReset(gfx::Device* device, const fw::BackBufferDesc& backBuffer, void* /*context*/) {
  gfx::Status status = gfx::kOk;
  // Another pixel scale (a screen of another density) takes a font of its own size; the old one
  // serves if the new cannot be made.
  const float scale = g_Framework.PixelScale();
  if (const gfx::FontDesc wanted = gfx::AtPixelScale(kOverlayFontDesc, scale);
      g_pOverlayFont && g_pOverlayFont->Desc().height != wanted.height) {
    std::unique_ptr<gfx::Font> font;
    if (gfx::Succeeded(gfx::Font::Create(*device, wanted, &font))) g_pOverlayFont = std::move(font);
  }
  if (g_pOverlayFont) {
    status = g_pOverlayFont->OnResetDevice();
    if (gfx::Failed(status)) return status;
  }
  if (g_pTileEffect) {
    status = g_pTileEffect->OnResetDevice();
    if (gfx::Failed(status)) return status;
  }
  status = gfx::Sprite::Create(*device, &g_pOverlaySprite);
  if (gfx::Failed(status)) return status;

  unsigned width = unsigned(backBuffer.width);
  unsigned height = unsigned(backBuffer.height);
  float aspect = float(width) / float(height);
  g_ViewCamera.SetProjParams(0.7853982f, aspect, 0.1f, 1000.0f);
  g_ViewCamera.SetWindow(int(width), int(height), 0.9f);

  // Panel places are signed and may lie outside the window on a small back buffer. They are in
  // units of the pixel scale, as the overlay's text.
  int w = int(width), h = int(height);
  if (scale != 1.0f) {
    w = int(float(w) / scale);
    h = int(float(h) / scale);
  }
  g_ButtonPanel.SetScale(scale);
  g_SizePanel.SetScale(scale);
  g_ButtonPanel.SetLocation(w - 170, 0);
  g_ButtonPanel.SetSize(170, 170);
  g_SizePanel.SetLocation(w - 170, h - 350);
  g_SizePanel.SetSize(170, 300);
  return gfx::kOk;
}

void HandleDeviceLost(void* /*context*/) {
  if (g_pOverlayFont) g_pOverlayFont->OnLostDevice();
  if (g_pTileEffect) g_pTileEffect->OnLostDevice();
  g_pOverlaySprite.reset();
}

void HandleDeviceDestroyed(void* /*context*/) {
  // A synthesis goes on over a device change (its set arrives on the new device); the program's
  // end stops it (and the entry point does not wait long for it).
  if (g_Framework.IsShuttingDown()) StopExampleSyntheses();
  // The mode textures being made belong to this device's tile set.
  ForgetModeTextureJob();
  g_pTileEffect.reset();
  g_pOverlayFont.reset();
  g_pRandTexture.reset();
  g_pWangTexture.reset();
  ResetModeTextures();
  ReleaseCompareSet();
}
