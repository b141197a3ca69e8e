// The text helper's colour conversion and line drawing. Relies on gfx::Font and gfx::Sprite;
// keeps no state beyond the value itself and allocates nothing.
#include "framework/text_helper.h"

namespace fw {
namespace {

std::uint32_t ToByte(float c) {
  if (c >= 1.0f) return 255;
  if (!(c > 0.0f)) return 0;  // 0.0 or less, and NaN, which has no integer part to take
  return std::uint32_t(c * 255.0f + 0.5f);
}

}  // namespace

std::uint32_t ColorToArgb(float r, float g, float b, float a) {
  return (ToByte(a) << 24) | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

void TextHelper::Begin() {
  if (sprite_) sprite_->Begin();
}

gfx::Status TextHelper::DrawTextLine(std::string_view text) {
  if (!font_) return gfx::kErrInvalidArg;
  font_->DrawText(sprite_, text, float(x_), float(y_), argb_);
  y_ += lineHeight_;
  return gfx::kOk;
}

void TextHelper::End() {
  if (sprite_) sprite_->End();
}

}  // namespace fw
