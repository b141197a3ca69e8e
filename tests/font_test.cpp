// Glyph atlas and measurement of the font, without a device: face lookup through fontconfig,
// FreeType rasterisation into the atlas, metrics and failure statuses.
// Drawing through a device is covered in text_helper_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include "gfx/font.h"

namespace {

// Sum of the coverage (alpha) of a glyph's atlas texels.
long Ink(const gfx::GlyphAtlas& atlas, char32_t cp) {
  const gfx::Glyph& g = atlas.GlyphFor(cp);
  long sum = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) sum += long(gfx::AlphaOf(atlas.image.at(g.x + x, g.y + y)));
  return sum;
}

gfx::GlyphAtlas Build(int height, bool bold) {
  gfx::FontDesc desc;
  desc.height = height;
  desc.bold = bold;
  gfx::GlyphAtlas atlas;
  EXPECT_EQ(gfx::BuildGlyphAtlas(desc, &atlas), gfx::kOk);
  return atlas;
}

TEST(GlyphAtlas, ArialResolvesToLiberationSansWithAWindowsLikeCell) {
  for (bool bold : {false, true}) {
    gfx::GlyphAtlas atlas = Build(15, bold);
    EXPECT_EQ(atlas.family, "Liberation Sans");
    EXPECT_EQ(atlas.lineHeight, 15);
    EXPECT_EQ(atlas.ascent, 12);  // Arial's window ascent and descent are 1854 and 434 of 2288
    // A capital stands on the baseline and reaches the cap height (about 0.72 of the cell).
    const gfx::Glyph& h = atlas.GlyphFor(U'H');
    EXPECT_GE(h.top, 10);
    EXPECT_LE(h.top, 11);
    EXPECT_EQ(h.height, h.top) << "'H' must sit on the baseline";
    // A descender goes below it, within the cell.
    const gfx::Glyph& p = atlas.GlyphFor(U'p');
    EXPECT_GT(p.height - p.top, 1);
    EXPECT_LE(p.height - p.top, atlas.lineHeight - atlas.ascent);
  }
}

TEST(GlyphAtlas, GlyphsHaveCoverageSpaceHasNoneAndBoldIsHeavier) {
  gfx::GlyphAtlas regular = Build(15, false);
  gfx::GlyphAtlas bold = Build(15, true);
  for (char32_t cp : {U'A', U'g', U'0', U'?', U'\u00e9'}) {
    EXPECT_GT(Ink(regular, cp), 0) << char(cp);
    EXPECT_GT(Ink(bold, cp), Ink(regular, cp)) << char(cp);
  }
  const gfx::Glyph& space = regular.GlyphFor(U' ');
  EXPECT_EQ(space.width, 0);
  EXPECT_GT(space.advance, 0);
  // Coverage is antialiased (partial values) and white in colour everywhere.
  bool partial = false;
  for (std::uint32_t t : regular.image.texels) {
    EXPECT_EQ(t & 0x00FFFFFFu, 0x00FFFFFFu);
    partial = partial || (gfx::AlphaOf(t) > 0 && gfx::AlphaOf(t) < 255);
  }
  EXPECT_TRUE(partial);
  // Bold glyphs are wider.
  EXPECT_GT(bold.GlyphFor(U'm').advance, regular.GlyphFor(U'm').advance);
}

TEST(GlyphAtlas, GlyphsDoNotOverlapInTheAtlas) {
  gfx::GlyphAtlas atlas = Build(15, true);
  std::vector<int> owner(std::size_t(atlas.image.width) * atlas.image.height, -1);
  for (int cp = 0x20; cp <= 0xFF; ++cp) {
    if ((cp >= 0x7F && cp < 0xA0)) continue;
    const gfx::Glyph& g = atlas.glyphs[cp];
    ASSERT_LE(g.x + g.width, atlas.image.width);
    ASSERT_LE(g.y + g.height, atlas.image.height);
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) {
        int& o = owner[std::size_t(y) * atlas.image.width + x];
        EXPECT_EQ(o, -1) << "glyphs " << o << " and " << cp << " share texel " << x << "," << y;
        o = cp;
      }
  }
}

TEST(GlyphAtlas, CodePointsWithoutAGlyphDrawAsQuestionMark) {
  gfx::GlyphAtlas atlas = Build(15, false);
  const gfx::Glyph& q = atlas.GlyphFor(U'?');
  for (char32_t cp : {U'\t', char32_t(0x7F), char32_t(0x85), U'\u20ac', U'\U0001F600'}) {
    const gfx::Glyph& g = atlas.GlyphFor(cp);
    EXPECT_EQ(g.x, q.x);
    EXPECT_EQ(g.y, q.y);
    EXPECT_EQ(g.advance, q.advance);
  }
}

TEST(GlyphAtlas, MeasureGrowsWithTextAndCountsLines) {
  gfx::GlyphAtlas atlas = Build(15, true);
  int w = -1, h = -1;
  atlas.Measure("", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  int previous = 0;
  for (std::string text : {"i", "iW", "iW ", "iW x", "iW x\u00c4"}) {
    atlas.Measure(text, &w, &h);
    EXPECT_GT(w, previous) << text;
    EXPECT_EQ(h, 15) << text;
    previous = w;
  }
  int wa = 0, wb = 0;
  atlas.Measure("Quit: ESC", &wa, nullptr);
  atlas.Measure("Controls (F1 to hide):", &wb, nullptr);
  atlas.Measure("Quit: ESC\nControls (F1 to hide):", &w, &h);
  EXPECT_EQ(w, std::max(wa, wb));
  EXPECT_EQ(h, 30);
  // The width is the sum of the pen advances.
  atlas.Measure("AV", &w, nullptr);
  EXPECT_EQ(w, atlas.GlyphFor(U'A').advance + atlas.GlyphFor(U'V').advance);
}

TEST(GlyphAtlas, MalformedUtf8ReadsAsQuestionMarks) {
  gfx::GlyphAtlas atlas = Build(15, false);
  const int q = atlas.GlyphFor(U'?').advance;
  struct Case {
    std::string text;
    int expectedWidth;
  } cases[] = {
      {"\xff", q},                                              // not a lead byte
      {"\xc3", q},                                              // truncated at the end
      {"\xc3" "A", q + atlas.GlyphFor(U'A').advance},           // continuation missing
      {"\xc3\xa9", atlas.GlyphFor(U'\u00e9').advance},          // well formed: e acute
      {"\xe2\x82\xac", q},                                      // euro sign: outside Latin-1
  };
  for (const Case& c : cases) {
    int w = 0;
    atlas.Measure(c.text, &w, nullptr);
    EXPECT_EQ(w, c.expectedWidth) << testing::PrintToString(c.text);
  }
}

TEST(GlyphAtlas, FailuresAreStatuses) {
  struct Case {
    const char* what;
    gfx::FontDesc desc;
    gfx::Status expected;
  };
  auto desc = [](int height, std::string face, std::string file) {
    gfx::FontDesc d;
    d.height = height;
    d.face = std::move(face);
    d.file = std::move(file);
    return d;
  };
  const Case cases[] = {
      {"no such file", desc(15, "Arial", "/nonexistent/font.ttf"), gfx::kErrFileNotFound},
      {"not a font file", desc(15, "Arial", WANGTILES_SOURCE_DIR "/CMakeLists.txt"), gfx::kErrFail},
      {"a folder", desc(15, "Arial", WANGTILES_SOURCE_DIR), gfx::kErrFail},
      {"zero height", desc(0, "Arial", ""), gfx::kErrInvalidArg},
      {"negative height", desc(-15, "Arial", ""), gfx::kErrInvalidArg},
      {"huge height", desc(100000, "Arial", ""), gfx::kErrInvalidArg},
      {"no face name", desc(15, "", ""), gfx::kErrInvalidArg},
  };
  for (const Case& c : cases) {
    gfx::GlyphAtlas atlas;
    EXPECT_EQ(gfx::BuildGlyphAtlas(c.desc, &atlas), c.expected) << c.what;
    EXPECT_TRUE(atlas.image.empty()) << c.what;
  }
}

TEST(GlyphAtlas, LoadsAFontFileDirectly) {
  gfx::GlyphAtlas found = Build(15, false);
  gfx::FontDesc desc;
  desc.file = found.file;
  gfx::GlyphAtlas direct;
  ASSERT_EQ(gfx::BuildGlyphAtlas(desc, &direct), gfx::kOk);
  EXPECT_EQ(direct.family, "Liberation Sans");
  EXPECT_EQ(direct.image.texels, found.image.texels);
}

}  // namespace
