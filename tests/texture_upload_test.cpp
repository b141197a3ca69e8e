// A texture put on the device a part at a time (its making, then rows of a level,
// gfx::TextureUpload) ends as the whole upload makes it, on both devices, whatever the parts; a row range outside the level is
// refused and changes nothing. The OpenGL device needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "gfx/sprite.h"
#include "gfx/texture_from_file.h"
#include "tests/test_devices.h"

namespace {

constexpr int kW = 24, kH = 10;

gfx::Image Texels(int width, int height, unsigned seed) {
  gfx::Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.at(x, y) = gfx::PackArgb(0xFF, unsigned(x * 37 + seed) & 0xFF, unsigned(y * 53 + seed) & 0xFF,
                                     unsigned(x * y + seed * 7) & 0xFF);
  return image;
}

// Level 0 of `texture` drawn one texel a pixel over the whole back buffer.
gfx::Image Drawn(gfx::Device& device, gfx::Texture* texture) {
  std::unique_ptr<gfx::Sprite> sprite;
  EXPECT_EQ(gfx::Sprite::Create(device, &sprite), gfx::kOk);
  gfx::Image frame;
  if (!sprite || gfx::Failed(device.BeginScene())) return frame;
  device.Clear(0xFF000000u, 1.0f);
  sprite->Begin();
  sprite->Draw(texture, {0, 0, float(kW), float(kH)}, {0, 0, 1, 1}, 0xFFFFFFFFu);
  sprite->End();
  device.EndScene();
  EXPECT_EQ(device.ReadBack(&frame), gfx::kOk);
  return frame;
}

void UploadsInPartsEndAsWhole(gfx::Device& device, const std::string& name) {
  const gfx::Image top = Texels(kW, kH, 1);
  // Budgets in texels: a row a part, parts that end inside a row and run over a level's end, all.
  for (const long long budget : {1LL, 2LL * kW + 5, 1000LL, -1LL}) {
    SCOPED_TRACE(name + ", " + std::to_string(budget) + " texels a part");
    gfx::TextureUpload upload;
    upload.Begin(device, {top, Texels(kW / 2, kH / 2, 2), Texels(kW / 4, kH / 4, 3)});
    int parts = 0;
    while (!upload.Done()) {
      EXPECT_EQ(upload.Take(), nullptr) << "not before every row is up";
      ASSERT_EQ(upload.Continue(budget), gfx::kOk);
      ++parts;
    }
    const int rows = kH + kH / 2 + kH / 4;
    if (budget == 1) {
      EXPECT_EQ(parts, 1 + rows) << "the texture's making, then one row a part, at least";
    } else if (budget < 0) {
      EXPECT_EQ(parts, 1);
    }
    std::unique_ptr<gfx::Texture> texture = upload.Take();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Levels(), 3);
    EXPECT_EQ(Drawn(device, texture.get()).texels, top.texels);
  }
}

// `check` on the reference device, then on the OpenGL device where there is a display.
void OnBothDevices(void (*check)(gfx::Device&, const std::string&)) {
  std::unique_ptr<gfx::Device> ref = MakeReferenceDevice(kW, kH);
  ASSERT_NE(ref, nullptr);
  check(*ref, "reference");
  EXPECT_EQ(gfx::ReleaseDevice(ref), gfx::kOk);

  OpenGlDevice gl(kW, kH);
  if (!gl.HasDisplay()) GTEST_SKIP() << "no display for the OpenGL device (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  check(*gl.device, "OpenGL");
  EXPECT_EQ(gfx::ReleaseDevice(gl.device), gfx::kOk);
}

TEST(TextureUpload, InPartsEndsAsTheWholeUploadOnBothDevices) { OnBothDevices(UploadsInPartsEndAsWhole); }

void RowRangesAreChecked(gfx::Device& device, const std::string& name) {
  SCOPED_TRACE(name);
  std::unique_ptr<gfx::Texture> texture;
  ASSERT_EQ(device.CreateTexture(kW, kH, 1, gfx::Format::A8R8G8B8, &texture), gfx::kOk);
  const gfx::Image before = Texels(kW, kH, 4), after = Texels(kW, kH, 5);
  ASSERT_EQ(texture->Upload(0, before), gfx::kOk);
  struct Case {
    int firstRow, rowCount;
    gfx::Status status;
  };
  const Case cases[] = {
      {0, 0, gfx::kOk},  {kH, 0, gfx::kOk},         {-1, 2, gfx::kErrInvalidCall},
      {0, -1, gfx::kErrInvalidCall}, {kH - 1, 2, gfx::kErrInvalidCall}, {kH + 1, 0, gfx::kErrInvalidCall},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texture->UploadRows(0, after, c.firstRow, c.rowCount), c.status) << c.firstRow << " + " << c.rowCount;
  EXPECT_EQ(Drawn(device, texture.get()).texels, before.texels) << "nothing changed";
  // Rows 3 and 4 alone.
  ASSERT_EQ(texture->UploadRows(0, after, 3, 2), gfx::kOk);
  const gfx::Image drawn = Drawn(device, texture.get());
  ASSERT_EQ(drawn.height, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      EXPECT_EQ(drawn.at(x, y), (y == 3 || y == 4 ? after : before).at(x, y)) << x << "," << y;
  texture.reset();
}

TEST(TextureUpload, RowRangesOutsideTheLevelAreRefusedOnBothDevices) { OnBothDevices(RowRangesAreChecked); }

}  // namespace
