// The text over the scene: frame and device statistics, a status line, the texture mode when it
// is not the exact lookup (both modes in the split view), what befalls a dropped tile set, and
// the help or the hint to press F1, all in one sprite batch.
#include "framework/text_helper.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/split_view.h"

void DrawOverlayText() {
  // The back buffer being drawn: that of the device the objects were made on.
  int height = g_pDevice ? g_pDevice->BackBufferHeight() : g_Framework.BackBuffer().height;
  fw::TextHelper text(g_pOverlayFont.get(), g_pOverlaySprite.get(), 15);
  text.Begin();

  text.SetInsertionPos(5, 5);
  text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
  text.DrawTextLine(g_Framework.FrameStats());
  text.DrawTextLine(g_Framework.DeviceStats());

  text.SetForegroundColor(1.0f, 1.0f, 1.0f, 1.0f);
  text.DrawTextLine("Put whatever misc status here");
  if (const char* mode = SplitViewShown() ? SplitViewLabel() : TextureModeLabel(g_TextureMode)) text.DrawTextLine(mode);
  for (const std::string& line : g_TileSetNote) text.DrawTextLine(line);

  if (g_bHelpVisible) {
    text.SetForegroundColor(1.0f, 0.75f, 0.0f, 1.0f);
    text.SetInsertionPos(10, height - 45);
    text.DrawTextLine("Controls (F1 to hide):");
    text.SetInsertionPos(40, height - 75);
    text.DrawTextLine("Quit: ESC");
    // The keys for the texture modes join the help once a mode other than the exact lookup or
    // the split view is shown; with the exact lookup alone the help keeps its two lines.
    if (SplitViewShown()) {
      text.SetInsertionPos(40, height - 30);
      text.DrawTextLine("Texture: F4 | Shift+F4, split: F5");
    } else if (g_TextureMode != TextureMode::Exact) {
      text.SetInsertionPos(40, height - 30);
      text.DrawTextLine("Texture: F4");
    }
  } else {
    text.SetForegroundColor(1.0f, 1.0f, 1.0f, 1.0f);
    text.SetInsertionPos(10, height - 30);
    text.DrawTextLine("Press F1 for help");
  }
  text.End();
}
