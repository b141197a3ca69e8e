// The GUI's look: flat colours shared by the controls and the settings dialog, and the small
// drawing helpers they use. Relies on gfx::Sprite and gfx::Font; holds no state.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include "gfx/font.h"
#include "gfx/sprite.h"

namespace fw::style {

inline constexpr std::uint32_t kText = 0xFFFFFFFF;
inline constexpr std::uint32_t kTextShadow = 0xA0000000;
inline constexpr std::uint32_t kBorder = 0x70FFFFFF;
inline constexpr std::uint32_t kButtonFill = 0xB0283040;
inline constexpr std::uint32_t kButtonHover = 0xD8404E6A;
inline constexpr std::uint32_t kButtonPressed = 0xFF2A6CC0;
inline constexpr std::uint32_t kTrackFill = 0xB0283040;
inline constexpr std::uint32_t kTrackFilled = 0xE02A6CC0;
inline constexpr std::uint32_t kThumbFill = 0xFFD0D6E0;
inline constexpr std::uint32_t kThumbHover = 0xFFFFFFFF;
inline constexpr std::uint32_t kThumbPressed = 0xFF8CB8F8;
inline constexpr std::uint32_t kThumbBorder = 0xFF1C2230;
inline constexpr std::uint32_t kFocusFrame = 0xFFFFD040;  // the keyboard focus of the settings dialog

inline gfx::RectF Rect(float left, float top, float width, float height) {
  return {left, top, left + width, top + height};
}

// A rectangle given in units of `scale` pixels, in pixels: each edge on the nearest whole pixel
// (at scale 1 the rectangle as it is, when its edges are whole).
inline gfx::RectF Scaled(const gfx::RectF& r, float scale) {
  if (scale == 1.0f) return r;
  return {std::round(r.left * scale), std::round(r.top * scale), std::round(r.right * scale), std::round(r.bottom * scale)};
}

// The width of a one-unit line at `scale` pixels to the unit, in whole pixels.
inline float LineWidth(float scale) { return std::max(1.0f, std::round(scale)); }

// A frame `width` pixels wide (one by default) inside `r`.
inline void DrawFrame(gfx::Sprite& sprite, const gfx::RectF& r, std::uint32_t argb, float width = 1.0f) {
  sprite.DrawRect({r.left, r.top, r.right, r.top + width}, argb);
  sprite.DrawRect({r.left, r.bottom - width, r.right, r.bottom}, argb);
  sprite.DrawRect({r.left, r.top + width, r.left + width, r.bottom - width}, argb);
  sprite.DrawRect({r.right - width, r.top + width, r.right, r.bottom - width}, argb);
}

// Text centred vertically in `r` (and horizontally unless `left`) on whole pixels, with a soft
// shadow `shadow` pixels below and right of it so it reads over any background.
inline void DrawCentredText(gfx::Sprite& sprite, gfx::Font& font, std::string_view text, const gfx::RectF& r,
                            std::uint32_t argb, bool left = false, float shadow = 1.0f) {
  int width = 0, height = 0;
  font.MeasureText(text, &width, &height);
  const float x = left ? std::floor(r.left) : std::floor(r.left + (r.right - r.left - static_cast<float>(width)) * 0.5f);
  const float y = std::floor(r.top + (r.bottom - r.top - static_cast<float>(height)) * 0.5f);
  font.DrawText(sprite, text, x + shadow, y + shadow, kTextShadow);
  font.DrawText(sprite, text, x, y, argb);
}

}  // namespace fw::style
