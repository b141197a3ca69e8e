// The font: face lookup, rasterisation into the atlas, metrics, measurement and failure statuses
// without a device; on the reference device (no window) crisp drawing, loss and reset, and that
// drawing allocates nothing. Placement of lines by the text helper is in text_helper_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include "tests/reference_device.h"
#include "gfx/font.h"
#include "gfx/thread_support.h"
#include "tests/allocation_counter.h"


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

TEST(GlyphAtlas, ArialResolvesToLiberationSansWithTheCellAsItsHeight) {
  // The overlay's bold 15 and the GUI's regular 14. Arial's window ascent and descent are 1854
  // and 434 of 2288 units, so the ascent is round(height * 1854 / 2288).
  struct Case {
    int height;
    bool bold;
    int ascent;
  } cases[] = {{15, true, 12}, {15, false, 12}, {14, false, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << (c.bold ? " bold" : " regular"));
    gfx::GlyphAtlas atlas = Build(c.height, c.bold);
    EXPECT_EQ(atlas.family, "Liberation Sans");
    EXPECT_EQ(atlas.lineHeight, c.height);
    EXPECT_EQ(atlas.ascent, c.ascent);
    // A capital stands on the baseline and reaches the cap height (about 0.72 of the cell).
    const gfx::Glyph& h = atlas.GlyphFor(U'H');
    EXPECT_GE(h.top, c.height * 0.72 - 1);
    EXPECT_LE(h.top, c.height * 0.72 + 1);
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

// ---- On the reference device -------------------------------------------------------------

constexpr int kW = 96, kH = 32;
constexpr std::uint32_t kBlack = 0xFF000000u;

class FontOnDevice : public testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeReferenceDevice(kW, kH);
    ASSERT_NE(device_, nullptr);
    gfx::FontDesc font;
    font.bold = true;
    ASSERT_EQ(gfx::Font::Create(*device_, font, &font_), gfx::kOk);
    ASSERT_EQ(gfx::Sprite::Create(*device_, &sprite_), gfx::kOk);
  }
  void TearDown() override {
    font_.reset();
    sprite_.reset();
    if (device_) {
      EXPECT_EQ(gfx::ReleaseDevice(device_), gfx::kOk) << "the font leaked device objects";
    }
  }
  // White text on black at (x, y) in a fresh frame; `height` gets DrawText's result.
  gfx::Image Render(std::string_view text, float x, float y, gfx::Sprite* sprite, int* height = nullptr) {
    EXPECT_EQ(device_->BeginScene(), gfx::kOk);
    device_->Clear(kBlack, 1.0f);
    if (sprite) sprite->Begin();
    int h = font_->DrawText(sprite, text, x, y, 0xFFFFFFFFu);
    if (sprite) sprite->End();
    if (height) *height = h;
    device_->EndScene();
    gfx::Image image;
    EXPECT_EQ(device_->ReadBack(&image), gfx::kOk);
    return image;
  }

  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<gfx::Font> font_;
  std::unique_ptr<gfx::Sprite> sprite_;
};

TEST_F(FontOnDevice, EachAtlasTexelLandsOnOnePixelAtWholePixelPositions) {
  const gfx::GlyphAtlas& atlas = font_->Atlas();
  // (10.4, 7.6) rounds to (10, 8).
  int height = 0;
  gfx::Image image = Render("Wg", 10.4f, 7.6f, sprite_.get(), &height);
  EXPECT_EQ(height, 15);
  gfx::Image expected(kW, kH, kBlack);
  int pen = 10;
  for (char32_t cp : {U'W', U'g'}) {
    const gfx::Glyph& g = atlas.GlyphFor(cp);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        std::uint32_t a = gfx::AlphaOf(atlas.image.at(g.x + x, g.y + y));
        std::uint32_t& e = expected.at(pen + g.left + x, 8 + atlas.ascent - g.top + y);
        // White over what is there at coverage a (glyphs may overlap a little).
        std::uint32_t v = std::uint32_t(std::lround(gfx::RedOf(e) + a * (255.0 - gfx::RedOf(e)) / 255.0));
        e = gfx::PackArgb(255, v, v, v);
      }
    pen += g.advance;
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // White over black at coverage a is a itself, give or take the blend's rounding.
      ASSERT_NEAR(int(gfx::RedOf(image.at(x, y))), int(gfx::RedOf(expected.at(x, y))), 1) << x << "," << y;
    }
}

TEST_F(FontOnDevice, LossReleasesTheAtlasAndResetBringsItBack) {
  const int withFont = device_->LiveObjectCount();
  gfx::Image before = Render("Reset", 3, 3, nullptr);  // also makes the font's own sprite
  EXPECT_GT(device_->LiveObjectCount(), withFont);
  font_->OnLostDevice();
  font_->OnLostDevice();  // a second loss is harmless
  EXPECT_EQ(device_->LiveObjectCount(), withFont - 1);
  int height = 0;
  gfx::Image lost = Render("Reset", 3, 3, sprite_.get(), &height);
  EXPECT_EQ(height, 15);
  EXPECT_EQ(lost.texels, gfx::Image(kW, kH, kBlack).texels);
  ASSERT_EQ(font_->OnResetDevice(), gfx::kOk);
  ASSERT_EQ(font_->OnResetDevice(), gfx::kOk);  // and so is a second reset
  EXPECT_EQ(device_->LiveObjectCount(), withFont);
  EXPECT_EQ(Render("Reset", 3, 3, sprite_.get()).texels, before.texels);
}

// Shapes drawn through the atlas's white texel (one run with the text) give the pixels the
// sprite's own white texture gives, translucent and at fractional edges too; nothing is lent
// while the font is lost, and a lend ends with its batch.
TEST_F(FontOnDevice, SolidShapesThroughTheLentTexelDrawAsThroughTheSpritesOwnWhite) {
  const gfx::GlyphAtlas& atlas = font_->Atlas();
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      EXPECT_EQ(atlas.image.at(atlas.solidX + dx, atlas.solidY + dy), 0xFFFFFFFFu) << dx << ", " << dy;
    }
  }
  auto frame = [&](bool lend) {
    EXPECT_EQ(device_->BeginScene(), gfx::kOk);
    device_->Clear(kBlack, 1.0f);
    sprite_->Begin();
    if (lend) font_->LendSolidTexel(*sprite_);
    sprite_->DrawRect({2, 2, 40, 20}, 0xFF3060A0u);
    font_->DrawText(*sprite_, "Ok", 4.0f, 4.0f, 0xFFFFFFFFu);
    sprite_->DrawRect({10.25f, 8.5f, 70.75f, 27.4f}, 0x80FFC000u);
    sprite_->DrawRect({0, 29, float(kW), 31}, 0x40FFFFFFu);
    font_->DrawText(*sprite_, "Go", 50.0f, 10.0f, 0xC0FF8040u);
    sprite_->End();
    device_->EndScene();
    gfx::Image image;
    EXPECT_EQ(device_->ReadBack(&image), gfx::kOk);
    return image;
  };
  const gfx::Image own = frame(false);
  EXPECT_EQ(frame(true).texels, own.texels);
  font_->OnLostDevice();
  sprite_->Begin();
  font_->LendSolidTexel(*sprite_);  // lost: lends nothing, the shapes still draw
  sprite_->DrawRect({0, 0, 8, 8}, 0xFFFFFFFFu);
  sprite_->End();
  ASSERT_EQ(font_->OnResetDevice(), gfx::kOk);
  EXPECT_EQ(frame(true).texels, own.texels);
}

TEST_F(FontOnDevice, FailedCreationLeavesNothingOnTheDevice) {
  const int live = device_->LiveObjectCount();
  gfx::FontDesc desc;
  desc.file = "/nonexistent/font.ttf";
  std::unique_ptr<gfx::Font> font;
  EXPECT_EQ(gfx::Font::Create(*device_, desc, &font), gfx::kErrFileNotFound);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(device_->LiveObjectCount(), live);
}

TEST_F(FontOnDevice, AnAtlasPreparedOnAnotherThreadDrawsAndFailsAsOneMadeOnTheDevice) {
  gfx::FontDesc good;
  good.bold = true;
  gfx::FontDesc missing;
  missing.file = "/nonexistent/font.ttf";
  gfx::FontDesc tooSmall;
  tooSmall.height = 0;
  for (const gfx::FontDesc& desc : {good, missing, tooSmall}) {
    SCOPED_TRACE(desc.file.empty() ? std::to_string(desc.height) + " pixels" : desc.file);
    // On another thread wherever the build has threads.
    const std::launch launch = gfx::kCanStartThreads ? std::launch::async : std::launch::deferred;
    std::future<gfx::PreparedGlyphAtlas> build = std::async(launch, gfx::PrepareGlyphAtlas, desc);
    const int live = device_->LiveObjectCount();
    std::unique_ptr<gfx::Font> direct, prepared;
    std::string directError, preparedError;
    const gfx::Status directStatus = gfx::Font::Create(*device_, desc, &direct, &directError);
    EXPECT_EQ(gfx::Font::Create(*device_, build.get(), &prepared, &preparedError), directStatus);
    EXPECT_EQ(preparedError, directError);
    EXPECT_EQ(prepared == nullptr, direct == nullptr);
    if (!prepared) {
      EXPECT_EQ(device_->LiveObjectCount(), live);
      continue;
    }
    EXPECT_EQ(prepared->Atlas().image.texels, direct->Atlas().image.texels);
    font_ = std::move(prepared);
    const gfx::Image fromPrepared = Render("Ag", 4, 4, sprite_.get());
    font_ = std::move(direct);
    EXPECT_EQ(fromPrepared.texels, Render("Ag", 4, 4, sprite_.get()).texels);
  }
}

TEST_F(FontOnDevice, DrawingTextAllocatesNothingAfterTheFirstFrame) {
  const std::string stats = "12.34 fps (640x480), X8R8G8B8 (D24X8)";
  auto frame = [&] {
    sprite_->Begin();
    for (int line = 0; line < 6; ++line) font_->DrawText(*sprite_, stats, 5, 5 + 15 * line, 0xFFFFFF00u);
  };
  frame();
  sprite_->End();
  const long before = test::AllocationCount();
  frame();
  const long queued = test::AllocationCount() - before;
  sprite_->End();
  EXPECT_EQ(queued, 0);
}

}  // namespace
