// Photographs larger than the image limits: decoded under a photograph's own limit and scaled down
// to the largest size the limits take (as a texture rounds its sides up to powers of two), with a
// line saying from what to what; pictures within the limits come as they are, and those beyond a
// photograph's limit are refused with a reason. Texture files stay held to the limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/image_file.h"
#include "image/image_limits.h"
#include "tests/test_folder.h"

namespace {

TEST(PhotographFit, TheLargestSizeWithinTheLimitsKeepsThePicturesShape) {
  struct Row {
    int width, height, fitWidth, fitHeight;
  } rows[] = {
      {6000, 4000, 4096, 2730},    // a 24-megapixel camera's: 8192 x 4096 once rounded up
      {4032, 3024, 4032, 3024},    // a 12-megapixel phone's: 4096 x 4096, within
      {5000, 5000, 4096, 4096},
      {16000, 3000, 8192, 1536},   // wide: 8192 x 2048 takes more of it than 4096 x 4096
      {3000, 16000, 1536, 8192},
      {16384, 1024, 16384, 1024},  // within, exactly
      {1, 1, 1, 1},
  };
  for (const Row& row : rows) {
    int width = 0, height = 0;
    gfx::SizeToFit(row.width, row.height, &width, &height);
    EXPECT_EQ(width, row.fitWidth) << row.width << " x " << row.height;
    EXPECT_EQ(height, row.fitHeight) << row.width << " x " << row.height;
    EXPECT_EQ(gfx::ImageSizeProblem(width, height), "") << row.width << " x " << row.height;
  }
}

TEST(PhotographFit, LargerPhotographsAreScaledDownOthersComeAsTheyAre) {
  const std::filesystem::path folder = MakeTestFolder("wt_photograph_fit");
  struct Row {
    int width, height;
    bool read;
    int readWidth, readHeight;
    const char* said;  // in `scaled` when read, in the error when not
  } rows[] = {
      {6000, 4000, true, 4096, 2730, "scaled down from 6000 x 4000 to 4096 x 2730 texels to fit the limits"},
      {2048, 1024, true, 2048, 1024, ""},
      {8192, 8192, false, 0, 0, "too many to be scaled down (more than 50331648)"},
      {16385, 8, false, 0, 0, "larger than 16384 texels a side"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    // A picture whose left half is dark and right half light, so that the scaled one shows the same.
    gfx::Image picture(row.width, row.height, 0xFF202020u);
    for (int y = 0; y < row.height; ++y)
      for (int x = row.width / 2; x < row.width; ++x) picture.at(x, y) = 0xFFE0E0E0u;
    const std::string path = (folder / "photo.png").string();
    std::string error;
    ASSERT_EQ(gfx::WriteImageFile(path, picture, gfx::ImageFileKind::kPng, &error), gfx::kOk) << error;
    picture = gfx::Image();

    gfx::Image read;
    std::string scaled = "left over";
    error.clear();
    const gfx::Status status = gfx::ReadPictureToFit(path, &read, &error, &scaled);
    if (!row.read) {
      EXPECT_EQ(status, gfx::kErrInvalidData);
      EXPECT_NE(error.find(row.said), std::string::npos) << error;
      EXPECT_TRUE(read.empty());
      continue;
    }
    ASSERT_EQ(status, gfx::kOk) << error;
    EXPECT_EQ(scaled, row.said);
    EXPECT_EQ(read.width, row.readWidth);
    EXPECT_EQ(read.height, row.readHeight);
    EXPECT_EQ(read.at(10, read.height / 2), 0xFF202020u);
    EXPECT_EQ(read.at(read.width - 10, read.height / 2), 0xFFE0E0E0u);
    // The texture's reader keeps the limits: a picture beyond them is still refused there.
    gfx::Image texture;
    EXPECT_EQ(gfx::ReadImageFile(path, &texture, &error) == gfx::kOk, row.width == row.readWidth);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
