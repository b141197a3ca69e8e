// The text over the scene: frame and device statistics, a status line, the texture mode when it
// is not the exact lookup (both modes in the split view), what befalls a dropped tile set, and
// the help or the hint to press F1, all in one sprite batch.
#include <string>
#include <string_view>
#include <vector>

#include "framework/text_helper.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/split_view.h"

namespace {

// The line cut into lines that each fit `width` pixels in the font, at spaces where it can and
// within a word too long for a line of its own; a line that fits comes back as it is.
std::vector<std::string> WrapLine(const gfx::Font* font, const std::string& line, int width) {
  const auto fits = [&](std::string_view text) {
    int w = 0, h = 0;
    font->MeasureText(text, &w, &h);
    return w <= width;
  };
  if (!font || width <= 0 || fits(line)) return {line};
  std::vector<std::string> lines;
  std::string_view rest = line;
  while (!rest.empty()) {
    if (fits(rest)) {
      lines.emplace_back(rest);
      break;
    }
    std::size_t cut = 1;  // the most of `rest` that fits, ending at a space where one does
    while (cut < rest.size() && fits(rest.substr(0, cut + 1))) ++cut;
    const std::size_t space = rest.substr(0, cut + 1).rfind(' ');
    if (space != std::string_view::npos && space > 0) cut = space;
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return lines;
}

}  // namespace

void DrawOverlayText() {
  // The back buffer being drawn: that of the device the objects were made on, in units of the
  // pixel scale (the font is built that many times as large).
  const float scale = g_Framework.PixelScale();
  const auto inUnits = [scale](int pixels) { return scale == 1.0f ? pixels : int(float(pixels) / scale); };
  int height = inUnits(g_pDevice ? g_pDevice->BackBufferHeight() : g_Framework.BackBuffer().height);
  fw::TextHelper text(g_pOverlayFont.get(), g_pOverlaySprite.get(), 15, scale);
  text.Begin();

  text.SetInsertionPos(5, 5);
  text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
  text.DrawTextLine(g_Framework.FrameStats());
  text.DrawTextLine(g_Framework.DeviceStats());

  text.SetForegroundColor(1.0f, 1.0f, 1.0f, 1.0f);
  text.DrawTextLine("Put whatever misc status here");
  if (const char* mode = SplitViewShown() ? SplitViewLabel() : TextureModeLabel(g_TextureMode)) text.DrawTextLine(mode);
  if (const char* kinds = SplitViewShown() ? SplitKindsLabel() : nullptr) text.DrawTextLine(kinds);
  // A long note is wrapped short of the buttons at the top right (their panel's left edge, plus
  // the buttons' own inset).
  const int width = inUnits(g_pDevice ? g_pDevice->BackBufferWidth() : g_Framework.BackBuffer().width);
  const int wrapWidth = width - 170 + 35 - 5 - 5;  // measured in the font's pixels
  for (const std::string& note : g_TileSetNote)
    for (const std::string& line : WrapLine(g_pOverlayFont.get(), note, scale == 1.0f ? wrapWidth : int(float(wrapWidth) * scale)))
      text.DrawTextLine(line);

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
