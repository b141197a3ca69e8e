// The text helper's colour conversion and line drawing. Relies on gfx::Font and gfx::Sprite;
// keeps no state beyond the value itself and allocates nothing.
#include "framework/text_helper.h"

#include "image/image.h"

namespace fw {

std::uint32_t ColorToArgb(float r, float g, float b, float a) {
  return gfx::PackArgb(gfx::UnitToByte(a), gfx::UnitToByte(r), gfx::UnitToByte(g), gfx::UnitToByte(b));
}

void TextHelper::Begin() {
  if (sprite_) sprite_->Begin();
}

gfx::Status TextHelper::DrawTextLine(std::string_view text) {
  if (!font_) return gfx::kErrInvalidArg;
  font_->DrawText(sprite_, text, float(x_) * scale_, float(y_) * scale_, argb_);
  y_ += lineHeight_;
  return gfx::kOk;
}

void TextHelper::End() {
  if (sprite_) sprite_->End();
}

}  // namespace fw
