// The frame: the camera moves, then the plane is drawn through the Wang tiling effect, then the
// overlay text and the two panels, in one scene. Nothing is allocated per frame.
#include <chrono>
#include <cstdio>

#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/compare_set.h"
#include "src/mode_textures.h"
#include "src/split_view.h"

void UpdateFrame(gfx::Device* /*device*/, double /*time*/, float elapsedTime, void* /*context*/) {
  UseFinishedExampleTileSet();  // a set made from a dropped photograph, once it is ready
  ContinueModeTextureUpload();   // a large set's mode textures go up a part a frame
  CountFramesOnceModesShow();
  // A refused file's note leaves after a while of the user's time (the frame clock may be paused
  // or fixed per frame).
  PassTileSetNote(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
  g_ViewCamera.FrameMove(elapsedTime);
}

void DrawPlane(gfx::Device* device, const glm::mat4& worldViewProjection) {
  DrawPlaneInMode(device, worldViewProjection, g_TextureMode);
}

namespace {

// The mode each part of the plane showed last (the whole plane or the split view's left part, and
// its right part): shown again while a newly chosen mode's textures are being made.
TextureMode g_ShownMode = TextureMode::Exact, g_ShownCompareMode = TextureMode::Exact;

// A mode's first frame on the OpenGL device holds the driver's compilation of its program for the
// state it draws with. Each mode not yet drawn on the device is drawn once, into one pixel that
// the frame's clear then covers, in a frame after a while without input, so that F4 finds it
// ready. Not for a set whose mode textures are made on a worker (they would be made for nothing),
// nor before a new device has drawn frames of its own.
constexpr int kQuietFramesBeforeWarmUp = 30;
int g_QuietFrames = 0;
unsigned g_DrawnModes = 0;  // a bit per mode drawn on this device

void DrawPlaneWith(gfx::Device* device, const glm::mat4& worldViewProjection, TextureMode drawn,
                   const PlaneSet& set = ShownPlaneSet()) {
  g_DrawnModes |= 1u << unsigned(drawn);
  float n = float(g_nTexSize);
  g_pTileEffect->SetTechnique(TextureModeTechnique(drawn, set.tiling));
  g_pTileEffect->SetFloat("g_fInvTilesPerSide", 1.0f / float(synth::TilesPerSide(set.tiling)));
  g_pTileEffect->SetMatrix("g_mWorldViewProjection", worldViewProjection);
  g_pTileEffect->SetTexture("WangTexture", set.tiles);
  g_pTileEffect->SetTexture("RandTexture", set.map);
  g_pTileEffect->SetFloat("g_fTexSize", n);
  g_pTileEffect->SetFloat("g_fInvTexSize", 1.0f / n);
  if (drawn != TextureMode::Exact) {
    g_pTileEffect->SetTexture("FilteredWangTexture", set.chain);
    g_pTileEffect->SetTexture("GaussianTexture", set.gaussian);
    g_pTileEffect->SetTexture("HistogramTableTexture", set.table);
    g_pTileEffect->SetMatrix("g_mStochasticColour", *set.colour);
    g_pTileEffect->SetFloat("g_fLodBias", g_fLodBias);
  }

  unsigned passCount = 0;
  g_pTileEffect->Begin(&passCount, 0);
  for (unsigned pass = 0; pass < passCount; ++pass) {
    g_pTileEffect->BeginPass(pass);
    device->Draw(gfx::Primitive::TriangleStrip, 2, g_QuadVertices, sizeof(QuadVertex));
    g_pTileEffect->EndPass();
  }
  g_pTileEffect->End();
}

// Before the frame's own clear: at most one mode drawn into pixel (0, 0), when the time has come,
// after a clear of its own (a draw must not come before a frame's first clear: the OpenGL device
// may still owe the frame before a draw of its depth).
void WarmUpAMode(gfx::Device* device, const glm::mat4& worldViewProjection) {
  if (++g_QuietFrames < kQuietFramesBeforeWarmUp || !g_pTileEffect || !g_pWangTexture) return;
  if (device->Caps().deviceType != gfx::DeviceType::Hardware) return;  // the reference device compiles nothing
  if ((long long)g_pWangTexture->Width() * g_pWangTexture->Height() > kModeTexturesInFrameTexels) return;
  for (int m = 0; m < kTextureModeCount; ++m) {
    const TextureMode mode = static_cast<TextureMode>(m);
    if (g_DrawnModes & (1u << unsigned(m))) continue;
    bool ready = true;
    if (mode != TextureMode::Exact && (gfx::Failed(EnsureModeTextures(device, mode, &ready)) || !ready)) {
      g_DrawnModes |= 1u << unsigned(m);  // not this one (its failure is told when it is chosen)
      continue;
    }
    const gfx::RenderState saved = device->GetRenderState();
    gfx::RenderState onePixel = saved;
    onePixel.scissorTest = true;
    onePixel.scissor = {0, 0, 1, 1};
    device->Clear(0x002D32AAu, 1.0f);
    device->SetRenderState(onePixel);
    if (gfx::Succeeded(device->BeginScene())) {
      DrawPlaneWith(device, worldViewProjection, mode);
      device->EndScene();
    }
    device->SetRenderState(saved);
    return;
  }
}

}  // namespace

void NoteInput() { g_QuietFrames = 0; }
void ForgetDrawnModes() {
  g_DrawnModes = 0;
  g_QuietFrames = 0;
}

namespace {

// The filtered modes' textures are made the first time such a mode is drawn on this device;
// if they cannot be made, the plane goes back to the exact mode. Whether `mode` can be drawn now.
bool ModeReady(gfx::Device* device, TextureMode& mode) {
  bool ready = true;
  if (mode != TextureMode::Exact && gfx::Failed(EnsureModeTextures(device, mode, &ready))) {
    std::fprintf(stderr, "wangtiles: cannot make the textures of the %s mode; back to exact\n", TextureModeName(mode));
    mode = TextureMode::Exact;
    ready = true;
  }
  return ready;
}

}  // namespace

bool ShownModesReady(gfx::Device* device) {
  if (!device || !g_pTileEffect) return true;
  const bool ready = ModeReady(device, g_TextureMode);
  if (!SplitViewShown() || SplitRightDrawsCompareSet()) return ready;
  return ModeReady(device, *g_CompareMode) && ready;
}

void DrawCompareSetInMode(gfx::Device* device, const glm::mat4& worldViewProjection, TextureMode mode) {
  if (!g_pTileEffect) return;
  if (!EnsureCompareModeTextures(device, mode)) mode = TextureMode::Exact;
  DrawPlaneWith(device, worldViewProjection, mode, ComparePlaneSet());
}

// The plane through the tiling effect in `mode`, inside a scene.
void DrawPlaneInMode(gfx::Device* device, const glm::mat4& worldViewProjection, TextureMode& mode) {
  if (!g_pTileEffect) return;
  TextureMode& shown = &mode == &g_TextureMode ? g_ShownMode : g_ShownCompareMode;
  const bool ready = ModeReady(device, mode);
  if (ready) shown = mode;
  else if (MissingModeTextures(ModeTextureKindsOf(shown)).any()) shown = TextureMode::Exact;
  DrawPlaneWith(device, worldViewProjection, shown);
}

void RenderFrame(gfx::Device* device, double /*time*/, float elapsedTime, void* /*context*/) {
  // Row vectors: a point is transformed as p * W * V * P.
  glm::mat4 world = g_ViewCamera.World();
  glm::mat4 view = g_ViewCamera.View();
  glm::mat4 projection = g_ViewCamera.Proj();
  glm::mat4 worldView = world * view;
  glm::mat4 worldViewProjection = worldView * projection;
  WarmUpAMode(device, worldViewProjection);

  device->Clear(0x002D32AAu, 1.0f);
  if (gfx::Failed(device->BeginScene())) return;
  if (SplitViewShown()) DrawSplitPlane(device, worldViewProjection);
  else DrawPlane(device, worldViewProjection);

  DrawOverlayText();
  if (gfx::Sprite* sprite = g_Framework.GuiSprite(); sprite && g_Framework.GuiFont()) {
    g_ButtonPanel.Render(*sprite, *g_Framework.GuiFont(), elapsedTime);
    g_SizePanel.Render(*sprite, *g_Framework.GuiFont(), elapsedTime);
  }
  device->EndScene();
}
