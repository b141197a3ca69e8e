// The two panels and what their controls do, the first routing of every window message, F1 (help),
// F4 (texture mode) and the split view's keys and divider.
// A slider event sets the tile-grid size, relabels, and rebuilds the random edge map at once.
#include <cstdio>

#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/split_view.h"

namespace {

// "SIZE: %3d" with the size right-aligned in three characters.
void FormatSizeLabel(char (&text)[100], std::uint32_t n) {
  std::snprintf(text, sizeof text, "SIZE: %3u", unsigned(n));
  text[99] = '\0';
}

// The plane: x, z in [-1, 1] at y = 0; v = 0 along the far edge (z = 1).
void FillQuadVertices() {
  g_QuadVertices[0] = {1.0f, 0.0f, -1.0f, 1.0f, 1.0f};
  g_QuadVertices[1] = {-1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
  g_QuadVertices[2] = {1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  g_QuadVertices[3] = {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

void ChangeTileGridSize() {
  fw::Slider* slider = g_SizePanel.GetSlider(ID_SIZE_SLIDER);
  if (!slider) return;
  g_nTexSize = std::uint32_t(slider->GetValue());

  char label[100];
  FormatSizeLabel(label, g_nTexSize);
  if (fw::Static* sizeLabel = g_SizePanel.GetStatic(ID_SIZE_LABEL)) sizeLabel->SetText(label);

  // Only while a map exists: without a device there is nothing to rebuild it on.
  if (g_pRandTexture) {
    g_pRandTexture.reset();
    CreateRandomEdgeMap(g_pDevice);
  }
}

}  // namespace

gfx::Status BuildControls() {
  FillQuadVertices();
  g_pTileEffect.reset();

  g_ButtonPanel.SetCallback(HandleControlEvent);
  g_ButtonPanel.AddButton(ID_FULLSCREEN_BUTTON, "Toggle full screen", 35, 10, 125, 22);
  g_ButtonPanel.AddButton(ID_REF_BUTTON, "Toggle REF (F3)", 35, 34, 125, 22);
  g_ButtonPanel.AddButton(ID_DEVICE_BUTTON, "Change device (F2)", 35, 58, 125, 22);

  g_SizePanel.SetCallback(HandleControlEvent);
  char label[100];
  FormatSizeLabel(label, g_nTexSize);
  g_SizePanel.AddStatic(ID_SIZE_LABEL, label, 35, 290, 125, 22);
  return g_SizePanel.AddSlider(ID_SIZE_SLIDER, -150, 314, 300, 22, 1, 256, int(g_nTexSize));
}

void HandleControlEvent(int /*event*/, int controlId, fw::Control* /*control*/, void* /*context*/) {
  switch (controlId) {
    case ID_FULLSCREEN_BUTTON: g_Framework.ToggleFullScreen(); break;
    case ID_REF_BUTTON: g_Framework.ToggleReference(); break;
    case ID_DEVICE_BUTTON: g_Framework.SetShowSettingsDialog(!g_Framework.IsSettingsDialogShown()); break;
    case ID_SIZE_SLIDER: ChangeTileGridSize(); break;
    default: break;
  }
}

long HandleWindowMessage(const fw::Message& message, bool* noFurtherProcessing, void* /*context*/) {
  NoteInput();
  if (message.kind == fw::MessageKind::FileDropped) {
    UseDroppedTileSet(message.path);
    *noFurtherProcessing = true;
    return 0;
  }
  // F4 cycles the mode (Shift+F4 the split view's right part while it shows), F5 splits.
  if (message.kind == fw::MessageKind::KeyDown && message.key == fw::Key::F4) {
    if (message.shift && SplitViewShown()) NextCompareMode();
    else g_TextureMode = NextTextureMode(g_TextureMode);
  }
  if (message.kind == fw::MessageKind::KeyDown && message.key == fw::Key::F5) ToggleSplitView();
  *noFurtherProcessing = g_ButtonPanel.HandleMessage(message);
  if (*noFurtherProcessing) return 0;
  *noFurtherProcessing = g_SizePanel.HandleMessage(message);
  if (*noFurtherProcessing) return 0;
  const int width = g_pDevice ? g_pDevice->BackBufferWidth() : g_Framework.BackBuffer().width;
  *noFurtherProcessing = HandleDividerMessage(message, width);
  if (*noFurtherProcessing) return 0;
  g_ViewCamera.HandleMessage(message);
  return 0;
}

void HandleKey(fw::Key key, bool keyDown, bool /*altDown*/, void* /*context*/) {
  if (keyDown && key == fw::Key::F1) g_bHelpVisible = !g_bHelpVisible;
}
