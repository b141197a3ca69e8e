// Text on a device: a glyph atlas (gfx/glyph_atlas.h) held as a texture and drawn through a
// Sprite. Latin-1 only (other code points draw as '?'); no kerning, no shaping, no clipping.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include "gfx/device.h"
#include "gfx/glyph_atlas.h"
#include "gfx/sprite.h"

namespace gfx {

class Font {
 public:
  // Builds the atlas and uploads it to the device. Fails as BuildGlyphAtlas does, or with the
  // device's status when the texture cannot be made; never crashes. On failure `error`, when
  // given, says why in one line ("no usable font (asked for "Arial", bold, 15 pixels)").
  static Status Create(Device& device, const FontDesc& desc, std::unique_ptr<Font>* out,
                       std::string* error = nullptr);
  // The same with the atlas built already: only the upload is left, and a failed build is
  // reported as Create reports it.
  static Status Create(Device& device, PreparedGlyphAtlas prepared, std::unique_ptr<Font>* out,
                       std::string* error = nullptr);
  ~Font();

  // Device loss and reset: the atlas texture is released on loss and made again on reset from
  // the atlas kept in memory. While lost, DrawText draws nothing but still returns the height.
  void OnLostDevice();
  Status OnResetDevice();

  // Queues UTF-8 text on the sprite with its top-left corner at (x, y) rounded to whole pixels,
  // unclipped, one quad per visible glyph; returns the height drawn (lines x line height, 0 for
  // empty text), never negative.
  int DrawText(Sprite& sprite, std::string_view text, float x, float y, std::uint32_t argb);
  // The same without a batch: a null sprite draws through the font's own sprite at once.
  int DrawText(Sprite* sprite, std::string_view text, float x, float y, std::uint32_t argb);
  // Width and height the text would take.
  void MeasureText(std::string_view text, int* width, int* height) const;
  int LineHeight() const;
  const GlyphAtlas& Atlas() const;
  // What the font was built from (its pixel height among it).
  const FontDesc& Desc() const;
  // Lets the sprite's solid rectangles read the atlas's white texel, so that a batch of shapes
  // and text in this font draws as one run (Sprite::SetSolidTexel); nothing while lost.
  void LendSolidTexel(Sprite& sprite) const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
