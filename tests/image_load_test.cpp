// Tests of BMP texture loading: unscaled and stretched level 0, the mip chain and its builder, alpha, the
// statuses of broken, foreign, missing and folder paths, hand-made headers that lie about the
// file, and paths that are no regular file. Good files are written by the image writer (24 bits)
// or here (32 bits).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include "image/bmp_header.h"
#include "image/image_file.h"
#include "image/image_load.h"
#include "image/mip_chain.h"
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
    gfx::Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.at(x, y) = colour(x, y);
    std::string path = (dir_ / name).string();
    if (comp == 3) {
      EXPECT_EQ(gfx::WriteImageFile(path, image, gfx::ImageFileKind::kBmp), gfx::kOk);
      return path;
    }
    // 32 bits, no masks: B, G, R, A bytes, rows bottom-up.
    std::vector<unsigned char> file(54, 0);
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) file[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put(2, std::uint32_t(54 + w * h * 4), 4), put(10, 54, 4), put(14, 40, 4), put(18, std::uint32_t(w), 4);
    put(22, std::uint32_t(h), 4), put(26, 1, 2), put(28, 32, 2);
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t c = image.at(x, y);
        file.insert(file.end(), {static_cast<unsigned char>(gfx::BlueOf(c)), static_cast<unsigned char>(gfx::GreenOf(c)),
                                 static_cast<unsigned char>(gfx::RedOf(c)), static_cast<unsigned char>(gfx::AlphaOf(c))});
      }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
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

// The one mip builder: each channel the mean of its 2 x 2 block rounded half up, exactly in
// integers, channels apart, alpha like colour; a side of 1
// counts its texels twice. The loaded chain is the same builder's.
TEST(MipChain, LevelsAreExactRoundedMeans) {
  struct Case {
    int width, height;
    std::vector<std::uint32_t> texels;
    std::uint32_t halved;  // the first texel of the next level
  } cases[] = {
      {2, 2, {0x00000000, 0x00000000, 0x00000001, 0x00000001}, 0x00000001},  // 2 / 4 = 0.5: up
      {2, 2, {0x00000000, 0x00000000, 0x00000000, 0x00000001}, 0x00000000},  // 1 / 4: down
      {2, 2, {0xFF010203, 0x00030201, 0xFF000000, 0x00FFFFFF}, 0x80414141},  // channels apart
      {2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFFFFFF},  // no overflow
      {2, 1, {0x00000010, 0x00000011}, 0x00000011},                          // 0x10.8: up
      {1, 2, {0x00000100, 0x00000300}, 0x00000200},
      {3, 1, {0x00000000, 0x00000002, 0x00000064}, 0x00000001},              // the third is dropped
  };
  for (const Case& c : cases) {
    gfx::Image level(c.width, c.height);
    level.texels = c.texels;
    const gfx::Image halved = gfx::HalveImage(level);
    EXPECT_EQ(halved.width, std::max(c.width / 2, 1));
    EXPECT_EQ(halved.height, std::max(c.height / 2, 1));
    EXPECT_EQ(halved.at(0, 0), c.halved) << c.width << " x " << c.height;
  }

  gfx::Image picture(4, 2);
  for (std::size_t i = 0; i < picture.texels.size(); ++i) picture.texels[i] = 0xFF000000u | std::uint32_t(i * 37);
  std::vector<gfx::Image> loaded;
  ASSERT_EQ(gfx::MakeTextureLevels(picture, loaded), gfx::kOk);
  const std::vector<gfx::Image> built = gfx::MipChain(picture);
  ASSERT_EQ(loaded.size(), 3u);
  ASSERT_EQ(built.size(), 3u);
  for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(loaded[i].texels, built[i].texels) << "level " << i;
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

// A picture made in memory (a synthesized tile set) gets the levels its file would get, unscaled
// or stretched; an empty one is refused.
TEST_F(ImageLoad, PictureInMemoryGetsTheLevelsOfItsFile) {
  for (const auto& [w, h] : {std::pair{64, 64}, std::pair{200, 120}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    gfx::Image picture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture.at(x, y) = Pattern(x, y);
    std::vector<gfx::Image> fromFile, fromMemory;
    ASSERT_EQ(gfx::LoadTextureImage(WriteBmp("p.bmp", w, h, 3, Pattern), fromFile), gfx::kOk);
    ASSERT_EQ(gfx::MakeTextureLevels(picture, fromMemory), gfx::kOk);
    ASSERT_EQ(fromMemory.size(), fromFile.size());
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
      EXPECT_EQ(fromMemory[i].width, fromFile[i].width);
      EXPECT_EQ(fromMemory[i].height, fromFile[i].height);
      EXPECT_TRUE(fromMemory[i].texels == fromFile[i].texels) << "level " << i;
    }
  }
  std::vector<gfx::Image> levels;
  std::string error;
  EXPECT_EQ(gfx::MakeTextureLevels(gfx::Image(), levels, &error), gfx::kErrInvalidData);
  EXPECT_EQ(error, "an empty picture");
  EXPECT_TRUE(levels.empty());
}

TEST_F(ImageLoad, BrokenPathsFailWithAReason) {
  std::string good = WriteBmp("good.bmp", 16, 16, 3, Pattern);
  std::string truncated = (dir_ / "truncated.bmp").string();
  fs::copy_file(good, truncated);
  fs::resize_file(truncated, fs::file_size(good) - 10);  // cut inside the pixel data
  std::string gif = (dir_ / "image.bmp").string();  // a GIF behind a BMP name
  std::ofstream(gif, std::ios::binary) << "GIF89a\x10\0\x10\0\0\0\0;";
  std::string empty = (dir_ / "empty.bmp").string();
  std::ofstream(empty).close();
  std::string folder = (dir_ / "folder.bmp").string();
  fs::create_directory(folder);

  struct Row { std::string path; gfx::Status status; } rows[] = {
      {truncated, gfx::kErrInvalidData},
      {gif, gfx::kErrInvalidData},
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

// A BMP put together field by field, so that a header can claim what the file does not hold.
struct BmpFields {
  std::uint32_t headerSize = 40;
  std::int64_t width = 4, height = 4;  // written as 16 bits for a 12-byte header, else 32 bits
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  int paletteEntries = 0;              // 4 bytes each (3 for a 12-byte header)
  std::int64_t offsetDelta = 0;        // added to the true pixel offset
  std::size_t pixelBytes = SIZE_MAX;   // SIZE_MAX: as many as the header asks for
  unsigned char pixelFill = 0;
};

void PutLe(std::vector<unsigned char>& b, std::size_t at, std::uint64_t v, int bytes) {
  if (b.size() < at + std::size_t(bytes)) b.resize(at + std::size_t(bytes));
  for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

std::vector<unsigned char> MakeBmp(const BmpFields& s) {
  std::vector<unsigned char> b(14 + s.headerSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLe(b, 14, s.headerSize, 4);
  if (s.headerSize == 12) {
    PutLe(b, 18, std::uint64_t(s.width), 2);
    PutLe(b, 20, std::uint64_t(s.height), 2);
    PutLe(b, 22, 1, 2);
    PutLe(b, 24, s.bits, 2);
  } else {
    PutLe(b, 18, std::uint64_t(s.width), 4);
    PutLe(b, 22, std::uint64_t(s.height), 4);
    PutLe(b, 26, 1, 2);
    PutLe(b, 28, s.bits, 2);
    PutLe(b, 30, s.compression, 4);
  }
  for (int i = 0; i < s.paletteEntries; ++i) {
    const unsigned char grey = static_cast<unsigned char>(i * 255 / std::max(1, s.paletteEntries - 1));
    for (int k = 0; k < 3; ++k) b.push_back(grey);
    if (s.headerSize != 12) b.push_back(0);
  }
  PutLe(b, 10, std::uint64_t(std::int64_t(b.size()) + s.offsetDelta), 4);
  const std::uint64_t rows = std::uint64_t(s.height < 0 ? -s.height : s.height);
  const std::uint64_t rowBytes = (std::uint64_t(std::max<std::int64_t>(s.width, 0)) * s.bits + 31) / 32 * 4;
  const std::size_t pixels = s.pixelBytes == SIZE_MAX ? std::size_t(rowBytes * rows) : s.pixelBytes;
  b.insert(b.end(), pixels, s.pixelFill);
  PutLe(b, 2, b.size(), 4);
  return b;
}

// Each file's header lies in one way; each is refused with its reason, before its pixels are
// allocated. (Earlier, a zero side aborted in the resizer, and a 26-byte file claiming a side of
// 32768 made the decoder allocate 4 GB before refusing it.)
TEST_F(ImageLoad, HeadersThatLieAreRefusedWithTheirReason) {
  struct Row {
    const char* name;
    BmpFields fields;
    const char* reason;
  } rows[] = {
      {"width 0", {.width = 0}, "a side below 1"},
      {"height 0", {.height = 0}, "a side below 1"},
      {"negative width", {.width = -4}, "a side below 1"},
      {"core header, sides of 32768 read as unsigned", {.headerSize = 12, .width = 32768, .height = 32768, .pixelBytes = 0},
       "larger than 16384"},
      {"core header, sides of 65535", {.headerSize = 12, .width = 65535, .height = 1, .pixelBytes = 0},
       "larger than 16384"},
      {"height of INT_MIN", {.height = -2147483648LL, .pixelBytes = 0}, "larger than 16384"},
      {"16384 x 16384 at one bit", {.width = 16384, .height = 16384, .bits = 1, .paletteEntries = 2, .pixelBytes = 0},
       "once its sides are rounded up"},
      {"4097 x 4096 rounds to 8192 x 4096", {.width = 4097, .height = 4096, .bits = 1, .paletteEntries = 2, .pixelBytes = 0},
       "once its sides are rounded up"},
      {"pixel data cut short", {.pixelBytes = 20}, "truncated BMP file"},
      {"pixel offset beyond the file", {.offsetDelta = 1 << 30}, "truncated BMP file"},
      {"pixel offset inside the headers", {.offsetDelta = -20}, "overlapping its headers"},
      {"run-length compression", {.bits = 8, .compression = 1, .paletteEntries = 256}, "compression 1"},
      {"masks on 24 bits", {.compression = 3}, "compression 3"},
      {"two bits a texel", {.bits = 2}, "bit depth 2"},
      {"header of 64 bytes", {.headerSize = 64}, "header of 64 bytes"},
      {"palette image without a palette", {.bits = 8}, "without a palette"},
      {"index beyond a short palette", {.bits = 8, .paletteEntries = 16, .pixelFill = 200}, "colour 200 beyond its palette of 16"},
      {"one-bit image with one colour", {.bits = 1, .paletteEntries = 1, .pixelFill = 0x80}, "colour 1 beyond its palette of 1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<gfx::Image> levels;
    std::string error;
    EXPECT_EQ(gfx::DecodeTextureImage(MakeBmp(r.fields), levels, &error), gfx::kErrInvalidData);
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    EXPECT_TRUE(levels.empty());
  }
}

// The edges of what is accepted: sides of 1, a top-down file, a short palette that covers every
// index used, and the largest shape (1 x 16384, 2^24 texels in all after rounding).
TEST_F(ImageLoad, SmallestAndOddShapesLoad) {
  struct Row {
    const char* name;
    BmpFields fields;
    int width, height;
  } rows[] = {
      {"1 x 1", {.width = 1, .height = 1}, 1, 1},
      {"top-down 3 x 5", {.width = 3, .height = -5}, 4, 8},
      {"short palette", {.bits = 8, .paletteEntries = 16, .pixelFill = 15}, 4, 4},
      {"four bits", {.bits = 4, .paletteEntries = 16, .pixelFill = 0x3C}, 4, 4},
      {"16384 x 1", {.width = 16384, .height = 1, .bits = 8, .paletteEntries = 256}, 16384, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<gfx::Image> levels;
    std::string error;
    ASSERT_EQ(gfx::DecodeTextureImage(MakeBmp(r.fields), levels, &error), gfx::kOk) << error;
    EXPECT_EQ(levels[0].width, r.width);
    EXPECT_EQ(levels[0].height, r.height);
    EXPECT_EQ(levels.back().width, 1);
    EXPECT_EQ(levels.back().height, 1);
  }
  // Palette colours land where the indices say: index 15 of a 16-entry grey ramp is white.
  std::vector<gfx::Image> levels;
  ASSERT_EQ(gfx::DecodeTextureImage(MakeBmp({.bits = 8, .paletteEntries = 16, .pixelFill = 15}), levels), gfx::kOk);
  EXPECT_EQ(levels[0].at(2, 1), 0xFFFFFFFFu);
}

// Paths that are no regular file, or cannot be read, or are too large, fail at once with a
// reason; nothing blocks or reads for ever. (Earlier, a FIFO blocked in open, /dev/zero was read
// until memory ran out, and /proc/self/mem aborted on an uncaught exception.)
TEST_F(ImageLoad, PathsThatAreNoRegularFileFailAtOnce) {
  const std::string fifo = (dir_ / "fifo.bmp").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = (dir_ / "zero.bmp").string();
  fs::create_symlink("/dev/zero", zero);
  const std::string mem = (dir_ / "mem.bmp").string();
  fs::create_symlink("/proc/self/mem", mem);
  // A sparse file one byte over the limit, with a good header at its start.
  const std::string huge = (dir_ / "huge.bmp").string();
  {
    const std::vector<unsigned char> head = MakeBmp({.width = 4096, .height = 4096, .bits = 32, .pixelBytes = 0});
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    fs::resize_file(huge, gfx::kMaxImageFileBytes + 1);
  }
  struct Row {
    std::string path;
    gfx::Status status;
    const char* reason;
  } rows[] = {
      {fifo, gfx::kErrFail, "a pipe"},
      {zero, gfx::kErrFail, "a device"},
      {mem, gfx::kErrFail, "cannot read"},
      {huge, gfx::kErrInvalidData, "file larger than 96 MiB"},
      {(dir_ / "folder").string(), gfx::kErrFail, "a folder"},
  };
  fs::create_directory(dir_ / "folder");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    const auto start = std::chrono::steady_clock::now();
    std::vector<gfx::Image> levels;
    std::string error;
    EXPECT_EQ(gfx::LoadTextureImage(r.path, levels, &error), r.status);
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    EXPECT_EQ(error.find(r.path), std::string::npos) << "the caller prints the path: " << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

}  // namespace
