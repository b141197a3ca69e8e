// The glyph atlas: the platform's font lookup (gfx/font_lookup.h) finds the face file, FreeType
// renders the Latin-1 glyphs (hinted, antialiased) into one image packed with stb_rect_pack. No
// device: it may be built on any thread.
#include "gfx/glyph_atlas.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "gfx/font_lookup.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION  // the one translation unit that compiles it
#include <stb/stb_rect_pack.h>

namespace gfx {

// Decodes one UTF-8 code point at text[i] and moves i past it; a malformed byte reads as '?'.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const unsigned char b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || i + extra >= text.size()) {
    ++i;
    return U'?';
  }
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return U'?';
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += std::size_t(extra) + 1;
  return cp;
}

namespace {

constexpr int kAtlasWidth = 256;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kMaxFontHeight = 256;


bool Drawable(char32_t cp) { return (cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF); }

// Owns the FreeType objects of one atlas build.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FreeTypeFace() = default;
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Pixel size of the em box that gives the face a cell (ascent + descent) of `height` pixels,
// from the face's window-system ascent and descent when it has them.
void CellMetrics(FT_Face face, int height, double* emPixels, int* ascent) {
  double asc = face->ascender, desc = -double(face->descender);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  if (asc + desc <= 0) {
    asc = face->units_per_EM * 0.8;
    desc = face->units_per_EM * 0.2;
  }
  *emPixels = height * double(face->units_per_EM) / (asc + desc);
  *ascent = int(std::lround(height * asc / (asc + desc)));
}

struct RenderedGlyph {
  char32_t codePoint;
  Glyph glyph;
  std::vector<std::uint8_t> coverage;  // width x height
};

// A face opened and sized so that its cell is the font's height.
struct OpenedFace {
  FreeTypeFace ft;
  std::string file, family;
  bool embolden = false;  // bold asked for, and the face has no bold of its own
  int ascent = 0;         // from the cell's top to the baseline, in pixels
};

// Finds the face through the font lookup (unless a file is given), opens it with FreeType and sets
// the size whose cell (ascent + descent) is desc.height pixels.
Status OpenFace(const FontDesc& desc, OpenedFace* out) {
  out->file = desc.file;
  int index = 0;
  if (out->file.empty()) {
    if (desc.face.empty()) return kErrInvalidArg;
    FontFaceFile found;
    if (Status st = FindFontFace(desc, &found); Failed(st)) return st;
    out->file = std::move(found.file);
    index = found.index;
    out->family = std::move(found.family);
    out->embolden = found.embolden;
  }
  FreeTypeFace& ft = out->ft;
  if (FT_Init_FreeType(&ft.library) != 0) return kErrFail;
  if (FT_Error err = FT_New_Face(ft.library, out->file.c_str(), index, &ft.face); err != 0) {
    return err == FT_Err_Cannot_Open_Resource ? kErrFileNotFound : kErrFail;
  }
  if (!FT_IS_SCALABLE(ft.face) || ft.face->units_per_EM == 0) return kErrFail;
  if (FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE) != 0) return kErrFail;
  if (out->family.empty() && ft.face->family_name) out->family = ft.face->family_name;
  if (desc.bold && !desc.file.empty() && !(ft.face->style_flags & FT_STYLE_FLAG_BOLD)) out->embolden = true;

  double emPixels = 0;
  CellMetrics(ft.face, desc.height, &emPixels, &out->ascent);
  if (FT_Set_Char_Size(ft.face, 0, FT_F26Dot6(std::lround(emPixels * 64.0)), 72, 72) != 0) return kErrFail;
  return kOk;
}

// Every drawable Latin-1 glyph of the face, hinted and antialiased; glyphs the face cannot
// render are left out.
std::vector<RenderedGlyph> RenderGlyphs(FT_Face face, bool embolden) {
  std::vector<RenderedGlyph> rendered;
  for (char32_t cp = 0x20; cp <= 0xFF; ++cp) {
    if (!Drawable(cp)) continue;
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
    if (FT_Load_Char(face, cp, flags) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width > 0 && bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    RenderedGlyph g;
    g.codePoint = cp;
    g.glyph.width = int(bm.width);
    g.glyph.height = int(bm.rows);
    g.glyph.left = slot->bitmap_left;
    g.glyph.top = slot->bitmap_top;
    g.glyph.advance = int((slot->advance.x + 32) >> 6);
    g.coverage.resize(std::size_t(bm.width) * bm.rows);
    for (unsigned row = 0; row < bm.rows; ++row) {
      const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
      std::memcpy(g.coverage.data() + std::size_t(row) * bm.width, src, bm.width);
    }
    rendered.push_back(std::move(g));
  }
  return rendered;
}

// The side of the opaque white block the atlas keeps for solid shapes; its centre texel is read.
constexpr int kSolidBlock = 3;

// Places the bitmaps, and after them the solid white block, in an atlas kAtlasWidth texels wide
// with one texel of clear border each, doubling the height from 64 until they fit: rects[k] is
// glyph k's place (border included), the last rect the block's. kErrFail when they do not fit in
// kMaxAtlasHeight.
Status PackGlyphs(const std::vector<RenderedGlyph>& rendered, std::vector<stbrp_rect>* rects, int* atlasHeight) {
  rects->assign(rendered.size() + 1, stbrp_rect{});
  for (int height = 64; height <= kMaxAtlasHeight; height *= 2) {
    for (std::size_t k = 0; k < rendered.size(); ++k) {
      stbrp_rect& rect = (*rects)[k];
      rect = {};
      rect.id = int(k);
      rect.w = rendered[k].glyph.width > 0 ? rendered[k].glyph.width + 1 : 0;
      rect.h = rendered[k].glyph.width > 0 ? rendered[k].glyph.height + 1 : 0;
    }
    stbrp_rect& solid = rects->back();
    solid = {};
    solid.id = int(rendered.size());
    solid.w = solid.h = kSolidBlock + 1;
    std::vector<stbrp_node> nodes(kAtlasWidth);
    stbrp_context context;
    stbrp_init_target(&context, kAtlasWidth - 1, height - 1, nodes.data(), int(nodes.size()));
    if (stbrp_pack_rects(&context, rects->data(), int(rects->size()))) {
      *atlasHeight = height;
      return kOk;
    }
  }
  return kErrFail;
}

// Draws the glyphs at their places into the atlas image (white, coverage as alpha) and fills
// its glyph table; code points without a drawable glyph show the question mark.
void ComposeAtlas(std::vector<RenderedGlyph>& rendered, const std::vector<stbrp_rect>& rects, int atlasHeight,
                  GlyphAtlas* atlas) {
  atlas->image = Image(kAtlasWidth, atlasHeight, 0x00FFFFFFu);
  const stbrp_rect& solid = rects.back();
  for (int row = 0; row < kSolidBlock; ++row) {
    for (int col = 0; col < kSolidBlock; ++col) atlas->image.at(solid.x + 1 + col, solid.y + 1 + row) = 0xFFFFFFFFu;
  }
  atlas->solidX = solid.x + 1 + kSolidBlock / 2;
  atlas->solidY = solid.y + 1 + kSolidBlock / 2;
  Glyph* question = nullptr;
  for (std::size_t k = 0; k < rendered.size(); ++k) {
    RenderedGlyph& g = rendered[k];
    if (g.glyph.width > 0) {
      g.glyph.x = rects[k].x + 1;
      g.glyph.y = rects[k].y + 1;
      for (int row = 0; row < g.glyph.height; ++row) {
        for (int col = 0; col < g.glyph.width; ++col) {
          std::uint32_t a = g.coverage[std::size_t(row) * g.glyph.width + col];
          atlas->image.at(g.glyph.x + col, g.glyph.y + row) = (a << 24) | 0x00FFFFFFu;
        }
      }
    }
    atlas->glyphs[g.codePoint] = g.glyph;
    if (g.codePoint == U'?') question = &atlas->glyphs[g.codePoint];
  }
  bool have[256] = {};
  for (const RenderedGlyph& g : rendered) have[g.codePoint] = true;
  for (char32_t cp = 0; cp < 256; ++cp) {
    if (!have[cp] && question) atlas->glyphs[cp] = *question;
  }
}

}  // namespace

void GlyphAtlas::Measure(std::string_view text, int* width, int* height) const {
  int widest = 0, pen = 0, lines = text.empty() ? 0 : 1;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    if (cp == U'\n') {
      ++lines;
      pen = 0;
      continue;
    }
    if (cp == U'\r') continue;
    pen += GlyphFor(cp).advance;
    if (pen > widest) widest = pen;
  }
  if (width) *width = widest;
  if (height) *height = lines * lineHeight;
}

Status BuildGlyphAtlas(const FontDesc& desc, GlyphAtlas* out) {
  if (desc.height < 1 || desc.height > kMaxFontHeight) return kErrInvalidArg;
  OpenedFace face;
  if (Status st = OpenFace(desc, &face); Failed(st)) return st;
  std::vector<RenderedGlyph> rendered = RenderGlyphs(face.ft.face, face.embolden);
  if (rendered.empty()) return kErrFail;
  std::vector<stbrp_rect> rects;
  int atlasHeight = 0;
  if (Status st = PackGlyphs(rendered, &rects, &atlasHeight); Failed(st)) return st;

  GlyphAtlas atlas;
  atlas.lineHeight = desc.height;
  atlas.ascent = face.ascent;
  atlas.family = face.family;
  atlas.file = face.file;
  ComposeAtlas(rendered, rects, atlasHeight, &atlas);
  *out = std::move(atlas);
  return kOk;
}

PreparedGlyphAtlas PrepareGlyphAtlas(const FontDesc& desc) {
  PreparedGlyphAtlas prepared;
  prepared.desc = desc;
  prepared.status = BuildGlyphAtlas(desc, &prepared.atlas);
  return prepared;
}

}  // namespace gfx
