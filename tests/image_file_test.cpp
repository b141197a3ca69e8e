// Tests of the image file reader: PNG of every colour type, depth and interlacing, JPEG
// (baseline, progressive, grey), the texture loader on PNG and JPEG, and hostile files (foreign
// formats, truncated and damaged files, headers declaring huge pictures), each refused with its
// reason and without taking memory for the picture it declares.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "image/bmp_codec.h"
#include "image/png_codec.h"
#include "image/image_file.h"
#include "image/image_load.h"
#include "tests/image_encoders.h"
#include "tests/test_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Texel (x, y) of the test pictures, channel by channel, 0..255.
unsigned Value(int x, int y, int c) { return unsigned(x * 37 + y * 91 + c * 53) & 0xFF; }

// A 16-bit sample nearest to the 8-bit `v`, off the exact multiple of 257 by up to half a step;
// its high byte is v + 1 for 128 <= v < 255, so a cut instead of a rounding shows.
unsigned Wide(unsigned v) { return v == 255 ? 65535 : v * 257 + 128; }

std::uint32_t Grey(unsigned g, unsigned a = 0xFF) { return gfx::PackArgb(a, g, g, g); }

// Every colour type and depth PNG has, interlaced or not, decodes to the colours it holds:
// low-depth grey widened, 16 bits rounded to 8 (not cut), palettes and transparency to alpha.
TEST(ImageFile, PngOfEveryKindDecodes) {
  const std::vector<png_color> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 99, 199}};
  struct Row {
    const char* name;
    test::PngPicture picture;
    std::function<std::uint32_t(int, int)> expected;
  } rows[] = {
      {"grey 1 bit", {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .sample = [](int x, int y, int) { return unsigned(x + y) & 1; }},
       [](int x, int y) { return Grey((x + y) & 1 ? 255 : 0); }},
      {"grey 2 bits", {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 2, .sample = [](int x, int y, int) { return unsigned(x + y) & 3; }},
       [](int x, int y) { return Grey(unsigned((x + y) & 3) * 85); }},
      {"grey 4 bits", {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 4, .sample = [](int x, int y, int) { return Value(x, y, 0) & 15; }},
       [](int x, int y) { return Grey((Value(x, y, 0) & 15) * 17); }},
      {"grey 8 bits", {.colourType = PNG_COLOR_TYPE_GRAY, .sample = [](int x, int y, int) { return Value(x, y, 0); }},
       [](int x, int y) { return Grey(Value(x, y, 0)); }},
      {"grey 16 bits", {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 16, .sample = [](int x, int y, int) { return Wide(Value(x, y, 0)); }},
       [](int x, int y) { return Grey(Value(x, y, 0)); }},
      {"grey with a transparent value",
       {.colourType = PNG_COLOR_TYPE_GRAY, .transparentGrey = 74,
        .sample = [](int x, int y, int) { return x == 2 ? 74u : Value(x, y, 0) | 1; }},
       [](int x, int y) { return x == 2 ? Grey(74, 0) : Grey(Value(x, y, 0) | 1); }},
      {"grey and alpha 8 bits", {.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, .sample = Value},
       [](int x, int y) { return Grey(Value(x, y, 0), Value(x, y, 1)); }},
      {"grey and alpha 16 bits", {.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, .bitDepth = 16,
                                  .sample = [](int x, int y, int c) { return Wide(Value(x, y, c)); }},
       [](int x, int y) { return Grey(Value(x, y, 0), Value(x, y, 1)); }},
      {"RGB 8 bits", {.sample = Value},
       [](int x, int y) { return gfx::PackArgb(0xFF, Value(x, y, 0), Value(x, y, 1), Value(x, y, 2)); }},
      {"RGB 16 bits", {.bitDepth = 16, .sample = [](int x, int y, int c) { return Wide(Value(x, y, c)); }},
       [](int x, int y) { return gfx::PackArgb(0xFF, Value(x, y, 0), Value(x, y, 1), Value(x, y, 2)); }},
      {"RGBA 8 bits", {.colourType = PNG_COLOR_TYPE_RGBA, .sample = Value},
       [](int x, int y) { return gfx::PackArgb(Value(x, y, 3), Value(x, y, 0), Value(x, y, 1), Value(x, y, 2)); }},
      {"RGBA 16 bits", {.colourType = PNG_COLOR_TYPE_RGBA, .bitDepth = 16,
                        .sample = [](int x, int y, int c) { return Wide(Value(x, y, c)); }},
       [](int x, int y) { return gfx::PackArgb(Value(x, y, 3), Value(x, y, 0), Value(x, y, 1), Value(x, y, 2)); }},
      {"palette 4 bits with transparency",
       {.colourType = PNG_COLOR_TYPE_PALETTE, .bitDepth = 4, .palette = palette, .transparency = {0, 128},
        .sample = [](int x, int y, int) { return unsigned(x + 2 * y) % 5; }},
       [&](int x, int y) {
         const png_color c = palette[std::size_t(x + 2 * y) % 5];
         const unsigned i = unsigned(x + 2 * y) % 5;
         return gfx::PackArgb(i == 0 ? 0 : i == 1 ? 128 : 255, c.red, c.green, c.blue);
       }},
      {"RGB interlaced, 7 x 5", {.width = 7, .height = 5, .interlaced = true, .sample = Value},
       [](int x, int y) { return gfx::PackArgb(0xFF, Value(x, y, 0), Value(x, y, 1), Value(x, y, 2)); }},
      {"palette 8 bits interlaced, 9 x 3",
       {.width = 9, .height = 3, .colourType = PNG_COLOR_TYPE_PALETTE, .interlaced = true, .palette = palette,
        .sample = [](int x, int y, int) { return unsigned(x * y) % 5; }},
       [&](int x, int y) {
         const png_color c = palette[std::size_t(x * y) % 5];
         return gfx::PackArgb(0xFF, c.red, c.green, c.blue);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    gfx::Image image;
    std::string error;
    ASSERT_EQ(gfx::DecodeImageFile(test::EncodeTestPng(r.picture), &image, &error), gfx::kOk) << error;
    ASSERT_EQ(image.width, r.picture.width);
    ASSERT_EQ(image.height, r.picture.height);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        ASSERT_EQ(image.at(x, y), r.expected(x, y)) << std::hex << x << "," << y;
  }
}

// JPEG at full quality without subsampling gives back a smooth picture within a few levels:
// baseline, progressive and grey alike; alpha is opaque.
TEST(ImageFile, JpegDecodes) {
  auto colour = [](int x, int y) { return gfx::PackArgb(0, unsigned(x * 4), unsigned(y * 4), unsigned(128 + x - y)); };
  struct Row { const char* name; bool grey, progressive; } rows[] = {
      {"baseline", false, false}, {"progressive", false, true}, {"grey", true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    gfx::Image image;
    std::string error;
    ASSERT_EQ(gfx::DecodeImageFile(test::EncodeTestJpeg(40, 24, r.grey, r.progressive, 100, colour), &image, &error),
              gfx::kOk) << error;
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 24);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x) {
        const std::uint32_t got = image.at(x, y), want = colour(x, y);
        ASSERT_EQ(gfx::AlphaOf(got), 0xFFu);
        const unsigned wantG = r.grey ? gfx::RedOf(want) : gfx::GreenOf(want);
        const unsigned wantB = r.grey ? gfx::RedOf(want) : gfx::BlueOf(want);
        ASSERT_NEAR(int(gfx::RedOf(got)), int(gfx::RedOf(want)), 3) << x << "," << y;
        ASSERT_NEAR(int(gfx::GreenOf(got)), int(wantG), 3) << x << "," << y;
        ASSERT_NEAR(int(gfx::BlueOf(got)), int(wantB), 3) << x << "," << y;
      }
  }
}

// A BMP of one row of texels, put together field by field: `header` bytes of info header (12,
// 40 or 108), the masks after a 40-byte header when given, then `palette` (B, G, R[, 0]) and the
// row's bytes.
std::vector<unsigned char> OneRowBmp(int header, int width, int bits, std::uint32_t compression,
                                     const std::vector<std::uint32_t>& masks, const std::vector<unsigned char>& palette,
                                     std::vector<unsigned char> row) {
  std::vector<unsigned char> b(14 + std::size_t(header), 0);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(14, std::uint32_t(header), 4);
  if (header == 12) {
    put(18, std::uint32_t(width), 2), put(20, 1, 2), put(22, 1, 2), put(24, std::uint32_t(bits), 2);
  } else {
    put(18, std::uint32_t(width), 4), put(22, 1, 4), put(26, 1, 2), put(28, std::uint32_t(bits), 2);
    put(30, compression, 4);
  }
  for (std::size_t i = 0; i < masks.size(); ++i) {
    if (header == 108) {
      put(54 + 4 * i, masks[i], 4);
    } else {
      b.resize(b.size() + 4);
      put(b.size() - 4, masks[i], 4);
    }
  }
  b.insert(b.end(), palette.begin(), palette.end());
  put(10, std::uint32_t(b.size()), 4);
  row.resize((row.size() + 3) / 4 * 4, 0);
  b.insert(b.end(), row.begin(), row.end());
  put(2, std::uint32_t(b.size()), 4);
  return b;
}

// Every depth and layout the BMP reader takes, with the texels it gives: masked channels widened
// to 8 bits by repeating their bits, palettes of 3- and 4-byte entries, the alpha of plain and
// masked 32-bit files.
TEST(ImageFile, BmpOfEveryDepthDecodes) {
  const std::vector<unsigned char> grey4 = {0, 0, 0, 0, 85, 85, 85, 0, 170, 170, 170, 0, 255, 255, 255, 0};
  struct Row {
    const char* name;
    std::vector<unsigned char> file;
    std::vector<std::uint32_t> texels;
  } rows[] = {
      {"1 bit", OneRowBmp(40, 9, 1, 0, {}, {0, 0, 0, 0, 255, 255, 255, 0}, {0xA5, 0x80}),
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"4 bits, odd width", OneRowBmp(40, 3, 4, 0, {}, grey4, {0x12, 0x30}), {0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      // A core header's entries are counted as the old readers count them: (offset - 38) / 3.
      {"8 bits, core header and 3-byte entries",
       OneRowBmp(12, 2, 8, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0}),
       {0xFF060504, 0xFF030201}},
      {"16 bits, 5-5-5", OneRowBmp(40, 3, 16, 0, {}, {}, {0xFF, 0x7F, 0x10, 0x00, 0x00, 0x7C}),
       {0xFFFFFFFF, 0xFF000084, 0xFFFF0000}},
      {"16 bits, 5-6-5 masks", OneRowBmp(40, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0x00, 0x04, 0x1F, 0xF8}),
       {0xFF008200, 0xFFFF00FF}},
      {"24 bits", OneRowBmp(40, 2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6}), {0xFF030201, 0xFF060504}},
      {"32 bits, alpha kept", OneRowBmp(40, 2, 32, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 7}), {0x00030201, 0x07060504}},
      {"32 bits, no alpha at all: opaque", OneRowBmp(40, 2, 32, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
       {0xFF030201, 0xFF060504}},
      {"32 bits, header masks with alpha", OneRowBmp(108, 1, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {}, {1, 2, 3, 0}),
       {0x00010203}},
      {"32 bits, 10-bit masks are refused", OneRowBmp(40, 1, 32, 3, {0x3FF00000, 0xFFC00, 0x3FF}, {}, {0, 0, 0, 0}), {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    gfx::Image image;
    std::string error;
    const gfx::Status status = gfx::DecodeImageFile(r.file, &image, &error);
    if (r.texels.empty()) {
      EXPECT_EQ(status, gfx::kErrInvalidData);
      EXPECT_EQ(error, "cannot decode: bad masks");
      continue;
    }
    ASSERT_EQ(status, gfx::kOk) << error;
    EXPECT_EQ(image.texels, r.texels);
  }
}

// The texture loader takes PNG and JPEG as it takes BMP: a PNG gives the very levels of the same
// picture as BMP; a JPEG loads at its size.
TEST(ImageFile, TextureLoaderTakesPngAndJpeg) {
  const test::PngPicture png{.width = 24, .height = 20, .sample = Value};
  gfx::Image picture;
  ASSERT_EQ(gfx::DecodeImageFile(test::EncodeTestPng(png), &picture), gfx::kOk);
  Bytes bmp;
  ASSERT_EQ(gfx::EncodeBmp(picture, &bmp), gfx::kOk);
  std::vector<gfx::Image> fromPng, fromBmp, fromJpeg;
  std::string error;
  ASSERT_EQ(gfx::DecodeTextureImage(test::EncodeTestPng(png), fromPng, &error), gfx::kOk) << error;
  ASSERT_EQ(gfx::DecodeTextureImage(bmp, fromBmp, &error), gfx::kOk) << error;
  ASSERT_EQ(fromPng.size(), fromBmp.size());
  for (std::size_t i = 0; i < fromPng.size(); ++i) EXPECT_EQ(fromPng[i].texels, fromBmp[i].texels) << "level " << i;
  EXPECT_EQ(fromPng[0].width, 32);
  ASSERT_EQ(gfx::DecodeTextureImage(test::EncodeTestJpeg(64, 64, false, false, 90, [](int x, int) { return std::uint32_t(x); }),
                                    fromJpeg, &error), gfx::kOk) << error;
  EXPECT_EQ(fromJpeg.size(), 7u);
}

// A grey progressive JPEG of 16 x 16 in 1 + 63 (levels + 1) scans: the DC, then each AC
// coefficient alone, first at `levels` bits down and then refined one bit a scan. Every scan is
// valid, so only a limit on their count can stop a file of thousands of them.
Bytes ManyScanJpeg(int levels) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = cinfo.image_height = 16;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  std::vector<jpeg_scan_info> scans(1, jpeg_scan_info{1, {0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) {
    scans.push_back({1, {0}, k, k, 0, levels});
    for (int a = levels; a > 0; --a) scans.push_back({1, {0}, k, k, a, a - 1});
  }
  cinfo.scan_info = scans.data();
  cinfo.num_scans = int(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(16);
  while (cinfo.next_scanline < 16) {
    for (int x = 0; x < 16; ++x) row[std::size_t(x)] = static_cast<unsigned char>(x * 13 + int(cinfo.next_scanline) * 7);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

// Progressive files decode through hundreds of scans, up to a limit that stops a file of
// thousands (each scan is a pass over the whole picture: a small file could take minutes).
TEST(ImageFile, JpegScansAreCountedToALimit) {
  gfx::Image image;
  std::string error;
  EXPECT_EQ(gfx::DecodeImageFile(ManyScanJpeg(3), &image, &error), gfx::kOk) << error;  // 253 scans
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(gfx::DecodeImageFile(ManyScanJpeg(9), &image, &error), gfx::kErrInvalidData);  // 631 scans
  EXPECT_EQ(error, "cannot decode JPEG: more than 500 scans");
}

std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBe(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The offset of the first JPEG marker `code` (0xFF code), or 0.
std::size_t FindMarker(const Bytes& b, unsigned char code) {
  for (std::size_t i = 2; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == code) return i;
  return 0;
}

Bytes SmallPng() { return test::EncodeTestPng({.width = 32, .height = 32, .sample = Value}); }
Bytes SmallJpeg(bool progressive = false) {
  return test::EncodeTestJpeg(64, 64, false, progressive, 90, [](int x, int y) { return std::uint32_t(x * 3 + y * 5); });
}

Bytes PngDeclaring(std::uint32_t width, std::uint32_t height) {
  Bytes b = SmallPng();
  b.resize(33);  // signature and header chunk only
  PutBe(b, 16, width);
  PutBe(b, 20, height);
  PutBe(b, 29, Crc32(b.data() + 12, 17));
  return b;
}

// The headers of a JPEG (up to its first scan) declaring another size, and no image data.
Bytes JpegDeclaring(int width, int height, bool progressive) {
  Bytes b = SmallJpeg(progressive);
  const std::size_t sof = FindMarker(b, progressive ? 0xC2 : 0xC0);
  b[sof + 5] = static_cast<unsigned char>(height >> 8), b[sof + 6] = static_cast<unsigned char>(height);
  b[sof + 7] = static_cast<unsigned char>(width >> 8), b[sof + 8] = static_cast<unsigned char>(width);
  const std::size_t sos = FindMarker(b, 0xDA);
  b.resize(sos + 2 + (std::size_t(b[sos + 2]) << 8 | b[sos + 3]));
  return b;
}

// The same with another bit depth and colour type in the header.
Bytes PngOfDepthDeclaring(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
  Bytes b = PngDeclaring(width, height);
  b[24] = static_cast<unsigned char>(bitDepth), b[25] = static_cast<unsigned char>(colourType);
  PutBe(b, 29, Crc32(b.data() + 12, 17));
  return b;
}

Bytes BmpDeclaring(std::int32_t width, std::int32_t height) {
  Bytes b(54, 0);
  b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40, b[26] = 1, b[28] = 24;
  for (int i = 0; i < 4; ++i) {
    b[18 + std::size_t(i)] = static_cast<unsigned char>(std::uint32_t(width) >> (8 * i));
    b[22 + std::size_t(i)] = static_cast<unsigned char>(std::uint32_t(height) >> (8 * i));
  }
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// How much the process grows (peak resident set over the start) while it runs `work`, in a
// child so that earlier tests' peaks do not hide it; -1 when it cannot be measured.
long GrowthKiB(const std::function<void()>& work) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(statm);
    }
    work();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long growth = usage.ru_maxrss - resident * (::sysconf(_SC_PAGESIZE) / 1024);
    if (::write(pipeFds[1], &growth, sizeof growth) != sizeof growth) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  long growth = -1;
  if (::read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return growth;
}

long DecodeGrowthKiB(const Bytes& bytes) {
  return GrowthKiB([&] {
    gfx::Image image;
    gfx::DecodeImageFile(bytes, &image);
  });
}

// Hostile and broken files: each is refused as invalid data with its reason, and decoding it
// takes little memory: no picture is allocated for the sizes headers declare. (Earlier, tilegen
// took a 16-bit PGM, a 50-byte HDR and header-only files of many formats, allocating up to
// 1.9 GB for a 54-byte top-down BMP.)
TEST(ImageFile, HostileFilesAreRefusedWithTheirReason) {
  const Bytes png = SmallPng(), jpeg = SmallJpeg();
  Bytes pngCut(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
  Bytes pngNoEnd(png.begin(), png.end() - 12);
  Bytes pngBadCrc = png;
  pngBadCrc[png.size() - 20] ^= 0x55;  // inside the image data chunk
  Bytes jpegCut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 2 / 3));
  Bytes jpegHuffman = jpeg;  // a Huffman table of 16 x 32 codes (at most 256 are allowed)
  for (int i = 0; i < 16; ++i) jpegHuffman[FindMarker(jpeg, 0xC4) + 5 + std::size_t(i)] = 32;
  Bytes jpegMarker = jpeg;  // a restart marker inside the scan's data, where none belongs
  const std::size_t scan = FindMarker(jpeg, 0xDA) + 20;
  jpegMarker[scan] = 0xFF, jpegMarker[scan + 1] = 0xD3;
  Bytes pgm16 = Text("P5\n4 4\n65535\n");
  pgm16.resize(pgm16.size() + 32, 0x80);
  Bytes hdr = Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n");
  hdr.resize(50, 0x02);

  struct Row {
    const char* name;
    Bytes file;
    const char* reason;
  } rows[] = {
      {"empty", {}, "not a PNG, JPEG or BMP file"},
      {"16-bit PGM", pgm16, "not a PNG, JPEG or BMP file"},
      {"50-byte HDR", hdr, "not a PNG, JPEG or BMP file"},
      {"GIF", Text("GIF89a\x10\0\x10\0\0\0\0;"), "not a PNG, JPEG or BMP file"},
      {"PNG signature alone", Bytes(png.begin(), png.begin() + 8), "cannot decode PNG"},
      {"PNG header declaring 8192 x 8192", PngDeclaring(8192, 8192), "once its sides are rounded up"},
      {"PNG header declaring 100000 x 1", PngDeclaring(100000, 1), "larger than 16384 texels a side"},
      {"PNG header declaring 0 x 4", PngDeclaring(0, 4), "cannot decode PNG"},
      {"PNG header declaring 4096 x 4096, no data", PngDeclaring(4096, 4096),
       "a file of 33 bytes cannot hold the 4096 x 4096 picture its header declares"},
      {"PNG header declaring 1-bit grey 4096 x 4096, no data", PngOfDepthDeclaring(4096, 4096, 1, 0),
       "cannot hold the 4096 x 4096 picture"},
      {"PNG cut in its image data", pngCut, "cannot decode PNG"},
      {"PNG without its end chunk", pngNoEnd, "cannot decode PNG"},
      {"PNG with a damaged checksum", pngBadCrc, "cannot decode PNG"},
      {"JPEG headers declaring 8192 x 8192", JpegDeclaring(8192, 8192, false), "once its sides are rounded up"},
      {"progressive JPEG headers declaring 16384 x 2048", JpegDeclaring(16384, 2048, true), "once its sides"},
      {"JPEG headers declaring 4096 x 4096, no data", JpegDeclaring(4096, 4096, true), "cannot hold the 4096 x 4096 picture"},
      {"baseline JPEG headers declaring 2048 x 1024, no data", JpegDeclaring(2048, 1024, false), "cannot hold the 2048 x 1024"},
      {"JPEG cut short", jpegCut, "cannot decode JPEG"},
      {"JPEG with an oversized Huffman table", jpegHuffman, "cannot decode JPEG"},
      {"JPEG with a stray marker in its data", jpegMarker, "cannot decode JPEG: Corrupt JPEG data"},
      {"BMP header declaring 8192 x 8192", BmpDeclaring(8192, 8192), "once its sides are rounded up"},
      {"top-down BMP of a huge height", BmpDeclaring(64, -(1 << 30)), "larger than 16384 texels a side"},
      {"BMP header alone", BmpDeclaring(64, 64), "truncated BMP file"},
  };
  const bool measure = std::getenv("WANGTILES_SANITIZED") == nullptr;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    gfx::Image image(2, 2);
    std::string error;
    EXPECT_EQ(gfx::DecodeImageFile(r.file, &image, &error), gfx::kErrInvalidData);
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    EXPECT_TRUE(image.empty());
    // Headers of a legal size whose file cannot hold the picture are refused before its memory
    // (64 MiB for 4096 x 4096) is taken.
    if (measure) {
      EXPECT_LT(DecodeGrowthKiB(r.file), 16 << 10);
    }
  }
}

// A chunk of `type` holding `data`, with its length and checksum, inserted into a PNG at `at`.
void InsertChunk(Bytes& png, std::size_t at, const char* type, const std::string& data) {
  Bytes chunk(12 + data.size());
  PutBe(chunk, 0, std::uint32_t(data.size()));
  std::memcpy(chunk.data() + 4, type, 4);
  std::memcpy(chunk.data() + 8, data.data(), data.size());
  PutBe(chunk, 8 + data.size(), Crc32(chunk.data() + 4, 4 + data.size()));
  png.insert(png.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
}

// Text entries written beside a picture read back in order with the same picture; entries after
// the image data count too; compressed text and a text past the limit are passed over; a reader
// that asks for none gets the picture alone; a BMP or a file without entries gives none.
TEST(ImageFile, PngTextEntriesReadBackBesideThePicture) {
  const gfx::Image picture = [] {
    gfx::Image p(9, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) p.at(x, y) = gfx::PackArgb(0xFF, Value(x, y, 0), Value(x, y, 1), Value(x, y, 2));
    return p;
  }();
  const std::vector<gfx::PngText> written = {{"wangtiles:tiling", "corner"}, {"Comment", "two words, and more"},
                                             {"Empty", ""}};
  Bytes file;
  std::string error;
  ASSERT_EQ(gfx::EncodePng(picture, false, &file, &error, written), gfx::kOk) << error;
  Bytes plain;
  ASSERT_EQ(gfx::EncodePng(picture, false, &plain), gfx::kOk);
  EXPECT_GT(file.size(), plain.size());

  Bytes spliced = file;
  const std::size_t iend = spliced.size() - 12;
  InsertChunk(spliced, iend, "tEXt", std::string("After\0the picture", 17));
  InsertChunk(spliced, iend, "zTXt", std::string("Packed\0\0x", 10));
  InsertChunk(spliced, iend, "tEXt", "Long" + std::string(1, '\0') + std::string(gfx::kMaxPngTextBytes + 1, 'x'));
  struct Row {
    const char* what;
    Bytes file;
    std::vector<gfx::PngText> want;
  } rows[] = {
      {"entries before the image data", file, written},
      {"and after it", spliced, {written[0], written[1], written[2], {"After", "the picture"}}},
      {"no entries", plain, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    gfx::Image back;
    std::vector<gfx::PngText> texts = {{"stale", "entry"}};
    ASSERT_EQ(gfx::DecodeImageFile(r.file, &back, &error, &texts), gfx::kOk) << error;
    EXPECT_EQ(texts, r.want);
    EXPECT_EQ(back.texels, picture.texels);
    gfx::Image alone;
    ASSERT_EQ(gfx::DecodeImageFile(r.file, &alone), gfx::kOk);
    EXPECT_EQ(alone.texels, picture.texels);
    std::vector<gfx::Image> levels;
    gfx::FileFacts facts;
    ASSERT_EQ(gfx::DecodeTextureImage(r.file, levels, &error, &facts), gfx::kOk) << error;
    EXPECT_EQ(facts.texts, r.want);
    EXPECT_EQ(facts.width, 9);
    EXPECT_EQ(facts.height, 5);
    EXPECT_EQ(levels[0].width, 16);  // stretched; the facts keep the file's own sides
  }
  Bytes bmp;
  ASSERT_EQ(gfx::EncodeBmp(picture, &bmp), gfx::kOk);
  std::vector<gfx::PngText> texts = {{"stale", "entry"}};
  gfx::Image back;
  ASSERT_EQ(gfx::DecodeImageFile(bmp, &back, &error, &texts), gfx::kOk);
  EXPECT_TRUE(texts.empty());
  Bytes damaged = file;
  damaged[damaged.size() - 20] ^= 0x55;
  texts = {{"stale", "entry"}};
  EXPECT_EQ(gfx::DecodeImageFile(damaged, &back, &error, &texts), gfx::kErrInvalidData);
  EXPECT_TRUE(texts.empty());
}

// A text chunk whose length runs past the file's end costs no more to read with texts than
// without, and the file fails as it does without them.
TEST(ImageFile, ATextChunkLongerThanItsFileCostsNothing) {
  Bytes file = SmallPng();
  InsertChunk(file, file.size() - 12, "tEXt", "Comment");
  PutBe(file, file.size() - 12 - 19, 0x3F000000u);  // its length: about 1 GB
  gfx::Image image;
  std::string alone, withTexts;
  std::vector<gfx::PngText> texts = {{"stale", "entry"}};
  const gfx::Status status = gfx::DecodeImageFile(file, &image, &alone);
  EXPECT_EQ(gfx::DecodeImageFile(file, &image, &withTexts, &texts), status);
  EXPECT_EQ(withTexts, alone);
  EXPECT_TRUE(texts.empty());
  EXPECT_LT(GrowthKiB([&] {
              gfx::Image picture;
              std::vector<gfx::PngText> read;
              gfx::DecodeImageFile(file, &picture, nullptr, &read);
            }),
            16 << 10);
}

// Entries that a PNG cannot hold are refused before anything is encoded, with the reason.
TEST(ImageFile, PngTextEntriesAPngCannotHoldAreRefused) {
  const gfx::Image picture(4, 4);
  struct Row {
    gfx::PngText entry;
    const char* reason;
  } rows[] = {
      {{"", "x"}, "a text keyword of 0 characters (1 to 79 fit)"},
      {{std::string(80, 'k'), "x"}, "a text keyword of 80 characters (1 to 79 fit)"},
      {{" lead", "x"}, "the text keyword \" lead\" holds a character a PNG keyword cannot"},
      {{"two  spaces", "x"}, "the text keyword \"two  spaces\" holds a character a PNG keyword cannot"},
      {{"tab\tkey", "x"}, "the text keyword \"tab\tkey\" holds a character a PNG keyword cannot"},
      {{"Nul", std::string("a\0b", 3)}, "the text of \"Nul\" holds a NUL byte"},
      {{"Long", std::string(gfx::kMaxPngTextBytes + 1, 'x')}, "the text of \"Long\" is longer than 4096 bytes"},
  };
  for (const Row& r : rows) {
    Bytes file;
    std::string error;
    EXPECT_EQ(gfx::EncodePng(picture, false, &file, &error, {r.entry}), gfx::kErrInvalidArg);
    EXPECT_EQ(error, r.reason);
    EXPECT_TRUE(file.empty());
  }
  Bytes file;
  EXPECT_EQ(gfx::EncodePng(picture, false, &file, nullptr, {{"a b", "fine"}, {std::string(79, 'k'), ""}}), gfx::kOk);
}

// Files packed as tightly as their formats allow are no short files: a flat 1-bit PNG (deflate
// near its 1032 to 1) and a flat JPEG decode at full size.
TEST(ImageFile, TightestFilesOfTheirSizeStillDecode) {
  struct Row {
    const char* name;
    Bytes file;
    int width, height;
  } rows[] = {
      {"flat 1-bit grey PNG, 4096 x 4096",
       test::EncodeTestPng({.width = 4096, .height = 4096, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1,
                            .sample = [](int, int, int) { return 0u; }}),
       4096, 4096},
      {"flat grey JPEG, 2048 x 2048", test::EncodeTestJpeg(2048, 2048, true, false, 10, [](int, int) { return 0u; }),
       2048, 2048},
      {"flat progressive JPEG, 2048 x 2048",
       test::EncodeTestJpeg(2048, 2048, false, true, 10, [](int, int) { return 0x808080u; }), 2048, 2048},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.name << ", " << r.file.size() << " bytes");
    gfx::Image image;
    std::string error;
    EXPECT_EQ(gfx::DecodeImageFile(r.file, &image, &error), gfx::kOk) << error;
    EXPECT_EQ(image.width, r.width);
    EXPECT_EQ(image.height, r.height);
  }
}

// A file refused from its first bytes is not read whole: a large file of another kind, and a
// header whose file cannot hold its picture, cost the reader little memory.
TEST(ImageFile, FilesRefusedFromTheirHeadsAreNotReadWhole) {
  const std::filesystem::path dir = MakeTestFolder("wt_image_head");
  Bytes junk(std::size_t(32) << 20, 0x5A);
  Bytes pngWithJunk = PngDeclaring(8192, 8192);
  pngWithJunk.resize(std::size_t(32) << 20, 0x5A);
  struct Row {
    const char* name;
    Bytes file;
    const char* reason;
  } rows[] = {
      {"32 MiB of something else", junk, "not a PNG, JPEG or BMP file"},
      {"a PNG header declaring 8192 x 8192, then 32 MiB", pngWithJunk, "once its sides are rounded up"},
      {"a PNG header declaring 4096 x 4096 alone", PngDeclaring(4096, 4096), "cannot hold the 4096 x 4096 picture"},
      {"JPEG headers declaring 4096 x 4096 alone", JpegDeclaring(4096, 4096, false), "cannot hold the 4096 x 4096"},
  };
  const bool measure = std::getenv("WANGTILES_SANITIZED") == nullptr;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = (dir / "file.img").string();
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.file.data()), std::streamsize(r.file.size()));
    }
    // Both readers: the pictures' (a photograph, tilegen) and the textures' (the tile set).
    gfx::Image image;
    std::vector<gfx::Image> levels;
    std::string error, textureError;
    EXPECT_EQ(gfx::ReadImageFile(path, &image, &error), gfx::kErrInvalidData);
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    EXPECT_EQ(gfx::LoadTextureImage(path, levels, &textureError), gfx::kErrInvalidData);
    EXPECT_EQ(textureError, error);
    if (measure) {
      EXPECT_LT(GrowthKiB([&] {
                  gfx::Image discarded;
                  gfx::ReadImageFile(path, &discarded);
                }),
                4 << 10);
      EXPECT_LT(GrowthKiB([&] {
                  std::vector<gfx::Image> discarded;
                  gfx::LoadTextureImage(path, discarded);
                }),
                4 << 10);
    }
  }
  std::filesystem::remove_all(dir);
}

// Files are read as the tile set is: a FIFO or a folder fails at once with its reason.
TEST(ImageFile, PathsThatAreNoRegularFileFailAtOnce) {
  const std::filesystem::path dir = MakeTestFolder("wt_image_file");
  const std::string fifo = (dir / "fifo.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Row { std::string path; gfx::Status status; const char* reason; } rows[] = {
      {fifo, gfx::kErrFail, "a pipe"},
      {dir.string(), gfx::kErrFail, "a folder"},
      {(dir / "missing.png").string(), gfx::kErrFileNotFound, "no such file"},
  };
  for (const Row& r : rows) {
    gfx::Image image;
    std::string error;
    EXPECT_EQ(gfx::ReadImageFile(r.path, &image, &error), r.status) << r.path;
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
