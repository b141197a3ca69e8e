// The frame: the camera moves, then the plane is drawn through the Wang tiling effect, then the
// overlay text and the two panels, in one scene. Nothing is allocated per frame.
#include <chrono>
#include <cstdio>

#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/mode_textures.h"
#include "src/split_view.h"

void UpdateFrame(gfx::Device* /*device*/, double /*time*/, float elapsedTime, void* /*context*/) {
  UseFinishedExampleTileSet();  // a set made from a dropped photograph, once it is ready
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

}  // namespace

// The plane through the tiling effect in `mode`, inside a scene.
void DrawPlaneInMode(gfx::Device* device, const glm::mat4& worldViewProjection, TextureMode& mode) {
  if (!g_pTileEffect) return;
  // The filtered modes' textures are made the first time such a mode is drawn on this device;
  // if they cannot be made, the plane goes back to the exact mode.
  TextureMode& shown = &mode == &g_TextureMode ? g_ShownMode : g_ShownCompareMode;
  bool ready = true;
  if (mode != TextureMode::Exact && gfx::Failed(EnsureModeTextures(device, mode, &ready))) {
    std::fprintf(stderr, "wangtiles: cannot make the textures of the %s mode; back to exact\n", TextureModeName(mode));
    mode = TextureMode::Exact;
    ready = true;
  }
  if (ready) shown = mode;
  else if (MissingModeTextures(ModeTextureKindsOf(shown)).any()) shown = TextureMode::Exact;
  const TextureMode drawn = shown;
  float n = float(g_nTexSize);
  g_pTileEffect->SetTechnique(TextureModeTechnique(drawn));
  g_pTileEffect->SetMatrix("g_mWorldViewProjection", worldViewProjection);
  g_pTileEffect->SetTexture("WangTexture", g_pWangTexture.get());
  g_pTileEffect->SetTexture("RandTexture", g_pRandTexture.get());
  g_pTileEffect->SetFloat("g_fTexSize", n);
  g_pTileEffect->SetFloat("g_fInvTexSize", 1.0f / n);
  if (drawn != TextureMode::Exact) {
    g_pTileEffect->SetTexture("FilteredWangTexture", g_pFilteredWangTexture.get());
    g_pTileEffect->SetTexture("GaussianTexture", g_pGaussianTexture.get());
    g_pTileEffect->SetTexture("HistogramTableTexture", g_pHistogramTableTexture.get());
    g_pTileEffect->SetMatrix("g_mStochasticColour", g_mStochasticColour);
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

void RenderFrame(gfx::Device* device, double /*time*/, float elapsedTime, void* /*context*/) {
  device->Clear(0x002D32AAu, 1.0f);
  if (gfx::Failed(device->BeginScene())) return;

  // Row vectors: a point is transformed as p * W * V * P.
  glm::mat4 world = g_ViewCamera.World();
  glm::mat4 view = g_ViewCamera.View();
  glm::mat4 projection = g_ViewCamera.Proj();
  glm::mat4 worldView = world * view;
  glm::mat4 worldViewProjection = worldView * projection;
  if (SplitViewShown()) DrawSplitPlane(device, worldViewProjection);
  else DrawPlane(device, worldViewProjection);

  DrawOverlayText();
  if (gfx::Sprite* sprite = g_Framework.GuiSprite(); sprite && g_Framework.GuiFont()) {
    g_ButtonPanel.Render(*sprite, *g_Framework.GuiFont(), elapsedTime);
    g_SizePanel.Render(*sprite, *g_Framework.GuiFont(), elapsedTime);
  }
  device->EndScene();
}
