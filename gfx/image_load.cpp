// BMP texture loading: reads the file, checks the "BM" signature, decodes with stb_image, stretches
// to power-of-two sides (triangle filter) and builds the mip chain (box filter) with stb_image_resize.
// It trusts the decoder for the BMP details; it does not read any other image format.
#include "gfx/image_load.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <new>

namespace gfx {
namespace {

// The largest side accepted, before and after rounding up to a power of two: as large as any
// device here takes a texture. (The resizer also loses precision far beyond it.)
constexpr int kMaxSide = 16384;

struct StbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

Status Fail(Status status, std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return status;
}

Image ImageFromRgba(const std::vector<unsigned char>& rgba, int w, int h) {
  Image image(w, h);
  for (std::size_t i = 0; i < image.texels.size(); ++i) {
    const unsigned char* p = &rgba[i * 4];
    image.texels[i] = PackArgb(p[3], p[0], p[1], p[2]);
  }
  return image;
}

bool Resize(const std::vector<unsigned char>& in, int w, int h, std::vector<unsigned char>& out, int ow, int oh,
            stbir_filter filter) {
  out.resize(std::size_t(ow) * std::size_t(oh) * 4);
  // Channels are filtered independently: colour is not weighted by alpha, so colours stay as stored.
  return stbir_resize_uint8_generic(in.data(), w, h, w * 4, out.data(), ow, oh, ow * 4, 4,
                                    STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, filter,
                                    STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

// What the header says about the pixel data, checked before decoding: the decoder reads missing
// bytes of a cut file as zeros (a truncated file would load with a black or garbled end), and
// takes compression codes it does not know for uncompressed data. Empty when the file is fine.
std::string HeaderProblem(const std::vector<unsigned char>& b) {
  if (b.size() < 26) return "truncated BMP header";
  const std::uint64_t offset = Le(b, 10, 4);
  const std::uint32_t headerSize = Le(b, 14, 4);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (headerSize == 12) {
    width = std::int16_t(Le(b, 18, 2));
    height = std::int16_t(Le(b, 20, 2));
    bits = Le(b, 24, 2);
  } else {
    if (b.size() < 34) return "truncated BMP header";
    width = std::int32_t(Le(b, 18, 4));
    height = std::int32_t(Le(b, 22, 4));
    bits = Le(b, 28, 2);
    compression = Le(b, 30, 4);
  }
  // 0: plain pixels, 3: plain pixels with channel masks. Run-length and embedded JPEG or PNG
  // data are not read by the decoder; anything else is not a BMP compression at all.
  if (compression != 0 && compression != 3) return "unsupported BMP compression " + std::to_string(compression);
  const std::int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || rows == 0 || bits == 0) return "";  // the decoder rejects these itself
  if (width > kMaxSide || rows > kMaxSide) return "image larger than " + std::to_string(kMaxSide) + " texels a side";
  const std::uint64_t rowBytes = (std::uint64_t(width) * bits + 31) / 32 * 4;
  if (offset + rowBytes * std::uint64_t(rows) > b.size()) return "truncated BMP file";
  return "";
}

}  // namespace

int NextPowerOfTwo(int side) {
  int p = 1;
  while (p < side && p <= std::numeric_limits<int>::max() / 2) p *= 2;
  return p;
}

Status LoadTextureImage(const std::string& path, std::vector<Image>& levels, std::string* error) {
  levels.clear();
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(st)) return Fail(kErrFileNotFound, error, "no such file: " + path);
  if (std::filesystem::is_directory(st)) return Fail(kErrFail, error, "a folder, not an image file: " + path);

  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail(kErrFail, error, "cannot open " + path + ": " + std::strerror(errno));
  std::vector<unsigned char> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory reading " + path);
  }
  if (file.bad()) return Fail(kErrFail, error, "cannot read " + path);
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    return Fail(kErrInvalidData, error, "not a BMP file: " + path);
  if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
    return Fail(kErrInvalidData, error, "file too large: " + path);

  if (std::string problem = HeaderProblem(bytes); !problem.empty())
    return Fail(kErrInvalidData, error, problem + ": " + path);

  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, StbFree> pixels(
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4));
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return Fail(kErrInvalidData, error, "cannot decode " + path + ": " + (reason ? reason : "unknown reason"));
  }

  try {
    std::vector<unsigned char> level(pixels.get(), pixels.get() + std::size_t(w) * std::size_t(h) * 4);
    pixels.reset();
    const int pw = NextPowerOfTwo(w), ph = NextPowerOfTwo(h);
    if (pw > kMaxSide || ph > kMaxSide)
      return Fail(kErrInvalidData, error, "image larger than " + std::to_string(kMaxSide) + " texels a side: " + path);
    if (pw != w || ph != h) {
      std::vector<unsigned char> stretched;
      if (!Resize(level, w, h, stretched, pw, ph, STBIR_FILTER_TRIANGLE))
        return Fail(kErrOutOfMemory, error, "cannot stretch " + path);
      level.swap(stretched);
      w = pw;
      h = ph;
    }
    levels.push_back(ImageFromRgba(level, w, h));
    while (w > 1 || h > 1) {
      const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
      std::vector<unsigned char> smaller;
      if (!Resize(level, w, h, smaller, nw, nh, STBIR_FILTER_BOX)) {
        levels.clear();
        return Fail(kErrOutOfMemory, error, "cannot build the mip chain of " + path);
      }
      level.swap(smaller);
      w = nw;
      h = nh;
      levels.push_back(ImageFromRgba(level, w, h));
    }
  } catch (const std::bad_alloc&) {
    levels.clear();
    return Fail(kErrOutOfMemory, error, "out of memory loading " + path);
  }
  return kOk;
}

}  // namespace gfx
