// The text helper: its colour conversion, and on the reference device (no window) where its lines
// land, in which colour, with and without a sprite, and that nothing is drawn without a font.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include "framework/text_helper.h"
#include "tests/test_devices.h"
#include "gfx/device.h"

namespace {

TEST(ColorToArgb, ConvertsAndClampsEachComponent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float r, g, b, a;
    std::uint32_t argb;
  } cases[] = {
      {1.0f, 1.0f, 0.0f, 1.0f, 0xFFFFFF00u},    // yellow
      {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu},    // white
      {1.0f, 0.75f, 0.0f, 1.0f, 0xFFFFBF00u},   // orange: 191.75 -> 191
      {2.0f, -1.0f, 0.5f, 0.0f, 0x00FF0080u},   // beyond the ends clamp; 128.0 -> 128
      {0.001f, 0.002f, 0.998f, 0.997f, 0xFE0001FEu},  // 0.755 -> 0, 1.01 -> 1, 254.99 and 254.7 -> 254
      {nan, 0.25f, 0.0f, 1.0f, 0xFF004000u},    // NaN reads as 0; 64.25 -> 64
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fw::ColorToArgb(c.r, c.g, c.b, c.a), c.argb) << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
}

constexpr int kW = 200, kH = 80;
constexpr std::uint32_t kBlack = 0xFF000000u;

class TextHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeReferenceDevice(kW, kH);
    ASSERT_NE(device_, nullptr);
    gfx::FontDesc font;
    font.height = 15;
    font.bold = true;
    ASSERT_EQ(gfx::Font::Create(*device_, font, &font_), gfx::kOk);
    ASSERT_EQ(gfx::Sprite::Create(*device_, &sprite_), gfx::kOk);
  }
  void TearDown() override {
    font_.reset();
    sprite_.reset();
    if (device_) {
      EXPECT_EQ(gfx::ReleaseDevice(device_), gfx::kOk);
    }
  }
  // Runs `draw` in a cleared frame and returns the frame.
  template <typename F>
  gfx::Image Render(F draw) {
    EXPECT_EQ(device_->BeginScene(), gfx::kOk);
    device_->Clear(kBlack, 1.0f);
    draw();
    device_->EndScene();
    gfx::Image image;
    EXPECT_EQ(device_->ReadBack(&image), gfx::kOk);
    return image;
  }
  // The three top lines of the overlay, as the application draws them.
  void DrawLines(gfx::Font* font, gfx::Sprite* sprite, int* endY, std::vector<gfx::Status>* results) {
    fw::TextHelper text(font, sprite, 15);
    text.Begin();
    text.SetInsertionPos(5, 5);
    text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
    results->push_back(text.DrawTextLine("HHHH"));
    results->push_back(text.DrawTextLine("HH"));
    text.SetForegroundColor(1.0f, 1.0f, 1.0f, 1.0f);
    results->push_back(text.DrawTextLine("HHH"));
    text.End();
    *endY = text.InsertionY();
  }

  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<gfx::Font> font_;
  std::unique_ptr<gfx::Sprite> sprite_;
};

// The box around the pixels that differ from black in rows [top, bottom).
struct Box {
  int left = kW, top = kH, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
Box Ink(const gfx::Image& image, int top, int bottom) {
  Box box;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y) != kBlack) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST_F(TextHelperTest, LinesStepDownByTheLineHeightInTheirColours) {
  int endY = 0;
  std::vector<gfx::Status> results;
  gfx::Image image = Render([&] { DrawLines(font_.get(), sprite_.get(), &endY, &results); });
  EXPECT_EQ(results, (std::vector<gfx::Status>{gfx::kOk, gfx::kOk, gfx::kOk}));
  EXPECT_EQ(endY, 50);
  const gfx::Glyph& h = font_->Atlas().GlyphFor(U'H');
  int w4 = 0, w2 = 0, w3 = 0;
  font_->MeasureText("HHHH", &w4, nullptr);
  font_->MeasureText("HH", &w2, nullptr);
  font_->MeasureText("HHH", &w3, nullptr);
  struct Line {
    int top, width;
    std::uint32_t colour;
  } lines[] = {{5, w4, 0xFFFFFF00u}, {20, w2, 0xFFFFFF00u}, {35, w3, 0xFFFFFFFFu}};
  for (const Line& line : lines) {
    Box box = Ink(image, line.top, line.top + 15);
    ASSERT_FALSE(box.empty()) << "line at " << line.top;
    // A capital H: from the cell's top plus (ascent - bearing) down to the baseline.
    EXPECT_EQ(box.top, line.top + font_->Atlas().ascent - h.top) << line.top;
    EXPECT_EQ(box.bottom, line.top + font_->Atlas().ascent) << line.top;
    EXPECT_EQ(box.left, 5 + h.left) << line.top;
    EXPECT_NEAR(box.right, 5 + line.width, 2) << line.top;
    // The stems of a bold H are fully covered pixels of exactly the line's colour.
    int full = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        std::uint32_t c = image.at(x, y);
        if (c == line.colour) ++full;
        if (line.colour == 0xFFFFFF00u) {
          EXPECT_EQ(gfx::BlueOf(c), 0u) << x << "," << y;
        }
      }
    EXPECT_GT(full, 2 * h.height) << line.top;
  }
  EXPECT_TRUE(Ink(image, 50, kH).empty());
}

// At a pixel scale of 2, in the font built twice as large, the lines stand at twice their places
// and step down by twice the line height; the places the helper reports stay in units.
TEST_F(TextHelperTest, AtScaleTwoLinesStandAtTwiceTheirPlacesInTheFontTwiceAsLarge) {
  std::unique_ptr<gfx::Font> large;
  ASSERT_EQ(gfx::Font::Create(*device_, gfx::AtPixelScale(font_->Desc(), 2.0f), &large), gfx::kOk);
  ASSERT_EQ(large->Desc().height, 30);
  int endY = 0;
  gfx::Image image = Render([&] {
    fw::TextHelper text(large.get(), sprite_.get(), 15, 2.0f);
    text.Begin();
    text.SetInsertionPos(5, 5);
    text.SetForegroundColor(1.0f, 1.0f, 0.0f, 1.0f);
    text.DrawTextLine("HHHH");
    text.DrawTextLine("HH");
    text.End();
    endY = text.InsertionY();
  });
  EXPECT_EQ(endY, 35);
  const gfx::Glyph& h = large->Atlas().GlyphFor(U'H');
  EXPECT_NEAR(h.height, 2 * font_->Atlas().GlyphFor(U'H').height, 1);
  struct Line {
    int top;
    const char* text;
  } lines[] = {{10, "HHHH"}, {40, "HH"}};
  for (const Line& line : lines) {
    int width = 0;
    large->MeasureText(line.text, &width, nullptr);
    const Box box = Ink(image, line.top, line.top + 30);
    ASSERT_FALSE(box.empty()) << "line at " << line.top;
    EXPECT_EQ(box.top, line.top + large->Atlas().ascent - h.top) << line.top;
    EXPECT_EQ(box.bottom, line.top + large->Atlas().ascent) << line.top;
    EXPECT_EQ(box.left, 10 + h.left) << line.top;
    EXPECT_NEAR(box.right, 10 + width, 2) << line.top;
  }
  EXPECT_TRUE(Ink(image, 70, kH).empty());
}

TEST_F(TextHelperTest, WithoutASpriteTheFontDrawsTheSameDirectly) {
  int endBatched = 0, endDirect = 0;
  std::vector<gfx::Status> batched, direct;
  gfx::Image withSprite = Render([&] { DrawLines(font_.get(), sprite_.get(), &endBatched, &batched); });
  gfx::Image withoutSprite = Render([&] { DrawLines(font_.get(), nullptr, &endDirect, &direct); });
  EXPECT_EQ(direct, batched);
  EXPECT_EQ(endDirect, endBatched);
  EXPECT_EQ(withoutSprite.texels, withSprite.texels);
}

TEST_F(TextHelperTest, WithoutAFontNothingIsDrawnAndTheLineIsRefused) {
  int endY = 0;
  std::vector<gfx::Status> results;
  gfx::Image image = Render([&] { DrawLines(nullptr, sprite_.get(), &endY, &results); });
  EXPECT_EQ(results, (std::vector<gfx::Status>{gfx::kErrInvalidArg, gfx::kErrInvalidArg, gfx::kErrInvalidArg}));
  EXPECT_EQ(endY, 5);
  EXPECT_TRUE(Ink(image, 0, kH).empty());
}

}  // namespace
