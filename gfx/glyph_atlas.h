// The device-free half of text: a face found through fontconfig ("Arial" resolves to Liberation
// Sans), its Latin-1 glyphs rendered with FreeType at a pixel height into one image, their metrics,
// and text measurement. Built on any thread; gfx/font.h puts it on a device.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include "image/image.h"
#include "image/status.h"

namespace gfx {

struct FontDesc {
  // Cell height in pixels, as a window-system font height: ascent + descent of the face.
  // The em box is smaller (about 13.4 pixels for a 15-pixel Arial).
  int height = 15;
  bool bold = false;
  std::string face = "Arial";  // a fontconfig name; an unknown family gets fontconfig's substitute
  std::string file = {};       // when set, this font file is loaded and `face` is not looked up
};

// The same font for a screen of `scale` pixels to the unit (a high-density screen's 2): its height
// that many times as large, rounded, within 1..256. At scale 1 the font is the one asked for.
inline FontDesc AtPixelScale(FontDesc desc, float scale) {
  if (scale == 1.0f) return desc;
  desc.height = std::clamp(int(std::lround(float(desc.height) * scale)), 1, 256);
  return desc;
}

// Where a glyph lies in the atlas and how it sits on the pen position.
struct Glyph {
  int x = 0, y = 0, width = 0, height = 0;  // atlas texels; width 0 = nothing to draw (space)
  int left = 0;                             // from the pen to the bitmap's left edge
  int top = 0;                              // from the baseline up to the bitmap's top edge
  int advance = 0;                          // pen movement in whole pixels
};

// The device-free half of a font: the rasterised glyphs of code points 0..255 in one image
// (white, coverage in alpha), their metrics, and text measurement.
struct GlyphAtlas {
  Image image;
  Glyph glyphs[256];     // control codes hold the '?' glyph
  int lineHeight = 0;    // the cell height: ascent + descent
  int ascent = 0;        // from the cell's top to the baseline
  std::string family;    // what the face resolved to, e.g. "Liberation Sans"
  std::string file;
  // An opaque white texel inside a 3 x 3 white block, for solid shapes drawn in the glyphs' batch.
  int solidX = 0, solidY = 0;

  // The glyph drawn for a code point ('?' outside Latin-1).
  const Glyph& GlyphFor(char32_t codePoint) const { return glyphs[codePoint < 256 ? codePoint : U'?']; }
  // Width (widest line, in pen advances) and height (lines x line height) of UTF-8 text;
  // 0 x 0 for empty text. "\n" starts a new line.
  void Measure(std::string_view text, int* width, int* height) const;
};

// Finds the face and rasterises it: kErrInvalidArg for a height outside 1..256 or no face
// name, kErrFileNotFound when no font file is found, kErrFail when FreeType cannot read it.
Status BuildGlyphAtlas(const FontDesc& desc, GlyphAtlas* out);

// An atlas built ahead of its device, on any thread (fontconfig and FreeType need no device):
// what was asked for, how the build went and, when it went well, the atlas.
struct PreparedGlyphAtlas {
  FontDesc desc;
  Status status = kErrFail;
  GlyphAtlas atlas;
};
PreparedGlyphAtlas PrepareGlyphAtlas(const FontDesc& desc);

// Decodes one UTF-8 code point at text[i] and moves i past it; a malformed byte reads as '?'.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

}  // namespace gfx
