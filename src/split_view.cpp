// The split view's keys, its divider's drag and its drawing: each part is the plane drawn whole
// in its mode under a scissor, so it has the pixels that mode alone gives there.
#include "src/split_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/compare_set.h"

bool SplitViewShown() { return g_bSplitView && (g_CompareMode.has_value() || g_CompareTiling.has_value()); }

TextureMode SplitRightMode() { return g_CompareMode.value_or(g_TextureMode); }

bool SplitRightDrawsCompareSet() { return g_CompareTiling.has_value() && CompareSetOnDevice(); }

int SplitDividerX(int width) {
  // Half a column rounds away from zero: 0.5 of 801 gives 401. The max keeps clamp's upper bound
  // from falling below its lower one.
  return std::clamp(int(std::lround(double(g_fDividerPosition) * double(width))), 0, std::max(width, 0));
}

void ToggleSplitView() {
  if (!g_CompareMode && !g_CompareTiling) g_CompareMode = NextTextureMode(g_TextureMode);
  g_bSplitView = !g_bSplitView;
  if (!g_bSplitView) g_bDividerDragged = false;
}

void NextCompareMode() {
  if (g_CompareMode || g_CompareTiling) g_CompareMode = NextTextureMode(SplitRightMode());
}

bool HandleDividerMessage(const fw::Message& message, int width) {
  using fw::MessageKind;
  const bool press = message.kind == MessageKind::ButtonDown || message.kind == MessageKind::DoubleClick;
  if (!g_bDividerDragged) {
    if (!SplitViewShown() || !press || message.button != fw::MouseButton::Left || width <= 0) return false;
    // The reach is inclusive: a divider at 400 takes presses from 396 to 404.
    if (std::abs(message.x - SplitDividerX(width)) > kDividerReach) return false;
    g_bDividerDragged = true;
    return true;
  }
  switch (message.kind) {
    case MessageKind::MouseMove:
      if (width > 0) g_fDividerPosition = std::clamp(float(message.x) / float(width), 0.0f, 1.0f);
      return true;
    case MessageKind::ButtonUp:
      if (message.button == fw::MouseButton::Left) g_bDividerDragged = false;
      return true;
    // Ends the drag but returns false, so the caller can still pass the message on.
    case MessageKind::CaptureLost: g_bDividerDragged = false; return false;
    case MessageKind::ButtonDown:
    case MessageKind::DoubleClick: return true;
    default: return false;
  }
}

const char* SplitViewLabel() {
  if (!g_CompareMode) return TextureModeLabel(g_TextureMode);
  static char label[64];
  std::snprintf(label, sizeof label, "Texture: %s | %s", TextureModeName(g_TextureMode),
                g_CompareMode ? TextureModeName(*g_CompareMode) : "");
  return label;
}

const char* SplitKindsLabel() {
  if (!g_CompareTiling) return nullptr;
  static char label[64];
  const synth::Tiling right = SplitRightDrawsCompareSet() ? ComparePlaneSet().tiling : g_TileSetTiling;
  std::snprintf(label, sizeof label, "Tiles: %s | %s", std::string(synth::TilingName(g_TileSetTiling)).c_str(),
                std::string(synth::TilingName(right)).c_str());
  return label;
}

void DrawSplitPlane(gfx::Device* device, const glm::mat4& worldViewProjection) {
  const int width = device->BackBufferWidth(), height = device->BackBufferHeight();
  const int x = SplitDividerX(width);
  const gfx::RenderState saved = device->GetRenderState();
  gfx::RenderState part = saved;
  part.scissorTest = true;
  part.scissor = {0, 0, x, height};
  device->SetRenderState(part);
  DrawPlaneInMode(device, worldViewProjection, g_TextureMode);
  part.scissor = {x, 0, width, height};
  device->SetRenderState(part);
  if (SplitRightDrawsCompareSet()) {
    DrawCompareSetInMode(device, worldViewProjection, SplitRightMode());
  } else if (g_CompareMode) {
    DrawPlaneInMode(device, worldViewProjection, *g_CompareMode);
  } else {
    TextureMode right = g_TextureMode;  // the second set is yet to come: the shown set meanwhile
    DrawPlaneInMode(device, worldViewProjection, right);
  }
  device->SetRenderState(saved);
  // The divider: the last column of the left part and the first of the right (as many columns
  // each as the pixel scale's whole part).
  if (gfx::Sprite* sprite = g_pOverlaySprite.get()) {
    const float half = std::max(1.0f, std::round(g_Framework.PixelScale()));
    sprite->Begin();
    sprite->DrawRect({float(x) - half, 0.0f, float(x) + half, float(height)}, 0xFFFFFFFFu);
    sprite->End();
  }
}
