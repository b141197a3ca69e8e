// The framework's text helper: draws lines of text one under the other with a font, inside one
// sprite batch when a sprite is given, at a pixel scale (places in units of `scale` pixels, for a
// font built that many times as large). A short-lived value made on the stack; owns nothing.
// It does not format text and does not clip; the font and sprite belong to the caller.
#pragma once
#include <cstdint>
#include <string_view>
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "image/status.h"

namespace fw {

// A colour of four floats as 0xAARRGGBB: each component of 1.0 or more is 255, of 0.0 or less
// is 0, any other the integer part of component * 255 + 0.5.
std::uint32_t ColorToArgb(float r, float g, float b, float a);

class TextHelper {
 public:
  // Either pointer may be null: without a font nothing is drawn, without a sprite each line is
  // drawn at once through the font's own sprite. The insertion point and the line height are in
  // units of `scale` back-buffer pixels (1: pixels).
  TextHelper(gfx::Font* font, gfx::Sprite* sprite, int lineHeight, float scale = 1.0f)
      : font_(font), sprite_(sprite), lineHeight_(lineHeight), scale_(scale) {}

  void Begin();  // begins the sprite batch, if there is a sprite
  void SetInsertionPos(int x, int y) {
    x_ = x;
    y_ = y;
  }
  void SetForegroundColor(float r, float g, float b, float a) { argb_ = ColorToArgb(r, g, b, a); }
  // Draws one line at the insertion point in the foreground colour and moves the insertion point
  // down by the line height. gfx::kErrInvalidArg, and nothing drawn, without a font.
  gfx::Status DrawTextLine(std::string_view text);
  void End();  // ends the sprite batch (drawing what it holds), if there is a sprite

  int InsertionY() const { return y_; }

 private:
  gfx::Font* font_;
  gfx::Sprite* sprite_;
  int lineHeight_;
  float scale_;
  int x_ = 0, y_ = 0;
  std::uint32_t argb_ = 0xFFFFFFFFu;
};

}  // namespace fw
