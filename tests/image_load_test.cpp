// Tests of BMP texture loading: unscaled and stretched level 0, the mip chain, alpha, and the
// statuses of broken, foreign, missing and folder paths. Files are written with stb_image_write.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include "gfx/image_load.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

class ImageLoad : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTestFolder("wt_image_load");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes w x h pixels colour(x, y) = 0xAARRGGBB as a 24-bit (alpha dropped) or 32-bit BMP.
  template <class F>
  std::string WriteBmp(const std::string& name, int w, int h, int comp, F colour) {
    std::vector<unsigned char> data;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t c = colour(x, y);
        data.push_back(gfx::RedOf(c));
        data.push_back(gfx::GreenOf(c));
        data.push_back(gfx::BlueOf(c));
        if (comp == 4) data.push_back(gfx::AlphaOf(c));
      }
    std::string path = (dir_ / name).string();
    EXPECT_NE(stbi_write_bmp(path.c_str(), w, h, comp, data.data()), 0);
    return path;
  }

  fs::path dir_;
};

std::uint32_t Pattern(int x, int y) { return gfx::PackArgb(0xFF, x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF); }

TEST_F(ImageLoad, PowerOfTwoImageIsUnscaledWithFullMipChain) {
  std::string path = WriteBmp("a.bmp", 256, 256, 3, Pattern);
  std::vector<gfx::Image> levels;
  std::string error;
  ASSERT_EQ(gfx::LoadTextureImage(path, levels, &error), gfx::kOk) << error;
  ASSERT_EQ(levels.size(), 9u);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].width, 256 >> i);
    EXPECT_EQ(levels[i].height, 256 >> i);
  }
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(levels[0].at(x, y), Pattern(x, y)) << x << "," << y;
}

// Box filter: each texel of level 1 is the mean of its 2 x 2 block; narrow sides stop at 1.
TEST_F(ImageLoad, MipChainOfAWideImage) {
  auto colour = [](int x, int y) { return gfx::PackArgb(0xFF, unsigned(x * 32 + y * 100), 0, 0); };
  std::string path = WriteBmp("wide.bmp", 8, 2, 3, colour);
  std::vector<gfx::Image> levels;
  ASSERT_EQ(gfx::LoadTextureImage(path, levels), gfx::kOk);
  const int sizes[][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
  ASSERT_EQ(levels.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(levels[i].width, sizes[i][0]);
    EXPECT_EQ(levels[i].height, sizes[i][1]);
  }
  // Level 1 texel 1: mean of reds 64, 96, 164, 196 = 130.
  EXPECT_NEAR(int(gfx::RedOf(levels[1].at(1, 0))), 130, 1);
  EXPECT_EQ(gfx::AlphaOf(levels[3].at(0, 0)), 0xFFu);
}

// 200 x 200 with 16 flat tiles becomes 256 x 256 with the tile borders at the quarters.
TEST_F(ImageLoad, StretchKeepsTileBordersAtTheQuarters) {
  auto tileColour = [](int c, int r) { return gfx::PackArgb(0xFF, unsigned(c * 80), unsigned(r * 80), 40); };
  std::string path = WriteBmp("s.bmp", 200, 200, 3, [&](int x, int y) { return tileColour(x / 50, y / 50); });
  std::vector<gfx::Image> levels;
  ASSERT_EQ(gfx::LoadTextureImage(path, levels), gfx::kOk);
  ASSERT_EQ(levels[0].width, 256);
  ASSERT_EQ(levels[0].height, 256);
  EXPECT_EQ(levels.size(), 9u);
  const gfx::Image& img = levels[0];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The inside of each 64 x 64 block is the tile's colour, away from the blend at its borders.
      for (int k = 2; k < 62; ++k) {
        ASSERT_EQ(img.at(c * 64 + k, r * 64 + 32), tileColour(c, r)) << c << "," << r << " k " << k;
        ASSERT_EQ(img.at(c * 64 + 32, r * 64 + k), tileColour(c, r)) << c << "," << r << " k " << k;
      }
    }
  // Across a border the red falls on the left tile's side before the quarter and on the right after.
  for (int c = 0; c < 3; ++c) {
    EXPECT_LT(gfx::RedOf(img.at(c * 64 + 63, 32)), unsigned(c * 80 + 40));
    EXPECT_GT(gfx::RedOf(img.at(c * 64 + 64, 32)), unsigned(c * 80 + 40));
  }
}

TEST_F(ImageLoad, AlphaIsPassedOn) {
  std::string path = WriteBmp("alpha.bmp", 4, 4, 4, [](int x, int y) {
    return gfx::PackArgb(unsigned(x * 60 + y), 10, 20, 30);
  });
  std::vector<gfx::Image> levels;
  ASSERT_EQ(gfx::LoadTextureImage(path, levels), gfx::kOk);
  EXPECT_EQ(levels[0].at(3, 2), gfx::PackArgb(182, 10, 20, 30));
}

TEST_F(ImageLoad, BrokenPathsFailWithAReason) {
  std::string good = WriteBmp("good.bmp", 16, 16, 3, Pattern);
  std::string truncated = (dir_ / "truncated.bmp").string();
  fs::copy_file(good, truncated);
  fs::resize_file(truncated, fs::file_size(good) - 10);  // cut inside the pixel data
  std::string png = (dir_ / "image.bmp").string();  // a PNG behind a BMP name
  std::vector<unsigned char> rgb(16 * 16 * 3, 128);
  ASSERT_NE(stbi_write_png(png.c_str(), 16, 16, 3, rgb.data(), 16 * 3), 0);
  std::string empty = (dir_ / "empty.bmp").string();
  std::ofstream(empty).close();
  std::string folder = (dir_ / "folder.bmp").string();
  fs::create_directory(folder);

  struct Row { std::string path; gfx::Status status; } rows[] = {
      {truncated, gfx::kErrInvalidData},
      {png, gfx::kErrInvalidData},
      {empty, gfx::kErrInvalidData},
      {folder, gfx::kErrFail},
      {(dir_ / "missing.bmp").string(), gfx::kErrFileNotFound},
  };
  for (const Row& r : rows) {
    std::vector<gfx::Image> levels(1, gfx::Image(2, 2));
    std::string error;
    EXPECT_EQ(gfx::LoadTextureImage(r.path, levels, &error), r.status) << r.path;
    EXPECT_TRUE(levels.empty()) << r.path;
    EXPECT_FALSE(error.empty()) << r.path;
  }
}

// Damaged files: random header bytes and random cuts either load or fail as invalid data, never
// crash, and a cut inside the pixel data never loads.
TEST_F(ImageLoad, DamagedFilesNeverCrash) {
  const std::string good = WriteBmp("good.bmp", 24, 20, 3, Pattern);
  std::ifstream in(good, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = (dir_ / "damaged.bmp").string();
  std::mt19937 rng(7);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<char> damaged = bytes;
    const bool cut = trial % 2 == 0;
    if (cut) {
      damaged.resize(std::size_t(54 + rng() % (bytes.size() - 54)));  // header intact, pixels cut
    } else {
      for (int k = 0, changes = 1 + int(rng() % 4); k < changes; ++k) damaged[2 + rng() % 52] = char(rng());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(damaged.data(), std::streamsize(damaged.size()));
    std::vector<gfx::Image> levels;
    const gfx::Status status = gfx::LoadTextureImage(path, levels);
    if (cut) {
      EXPECT_EQ(status, gfx::kErrInvalidData) << "cut at " << damaged.size();
    } else {
      EXPECT_TRUE(status == gfx::kOk || status == gfx::kErrInvalidData || status == gfx::kErrOutOfMemory)
          << "trial " << trial << " status " << status;
    }
  }
}

}  // namespace
