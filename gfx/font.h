// Text with FreeType: a face found through fontconfig ("Arial" resolves to Liberation Sans),
// rendered at a pixel height into a glyph atlas texture on the device, drawn through a Sprite.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include "gfx/device.h"
#include "gfx/sprite.h"

namespace gfx {

struct FontDesc {
  int height = 15;       // pixel height of the em box
  bool bold = false;
  std::string face = "Arial";
};

class Font {
 public:
  // kErrCreatingDeviceObjects-style failure (kErrFail or kErrFileNotFound) when no face is found
  // or the atlas cannot be made; never crashes.
  static Status Create(Device& device, const FontDesc& desc, std::unique_ptr<Font>* out);
  ~Font();

  // Device loss and reset: the atlas is released on loss and rebuilt on reset.
  void OnLostDevice();
  Status OnResetDevice();

  // Draws UTF-8 text with its top-left corner at (x, y), unclipped; returns the height drawn
  // (the line height for one line), never negative.
  int DrawText(Sprite& sprite, std::string_view text, float x, float y, std::uint32_t argb);
  // Width and height the text would take.
  void MeasureText(std::string_view text, int* width, int* height) const;
  int LineHeight() const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
