// BMP texture loading: reads the file (regular files only, with a size limit), checks its headers
// against the file and the limits, decodes with stb_image, stretches to power-of-two sides
// (triangle filter) and builds the mip chain (box filter) with stb_image_resize. Each step frees
// what the next no longer needs, so the peak stays near two copies of the largest level.
#include "gfx/image_load.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "gfx/bmp_header.h"
#include "gfx/file_read.h"

namespace gfx {
namespace {

struct StbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

Status Fail(Status status, std::string* error, std::string message, std::vector<Image>& levels) {
  levels.clear();
  if (error) *error = std::move(message);
  return status;
}

// Four 8-bit channels filtered independently: colour is not weighted by alpha, so colours stay
// as stored, and the order of the channels in memory does not matter.
bool Resize(const unsigned char* in, int w, int h, unsigned char* out, int ow, int oh, stbir_filter filter) {
  return stbir_resize_uint8_generic(in, w, h, w * 4, out, ow, oh, ow * 4, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                                    STBIR_EDGE_CLAMP, filter, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

unsigned char* BytesOf(Image& image) { return reinterpret_cast<unsigned char*>(image.texels.data()); }
const unsigned char* BytesOf(const Image& image) { return reinterpret_cast<const unsigned char*>(image.texels.data()); }

// Texels held as R, G, B, A bytes become 0xAARRGGBB words, in place.
void RgbaToArgb(Image& image) {
  unsigned char* p = BytesOf(image);
  for (std::uint32_t& texel : image.texels) {
    texel = PackArgb(p[3], p[0], p[1], p[2]);
    p += 4;
  }
}

// Appends to `levels` (level 0 in place) the box-filtered levels down to 1 x 1.
bool AddMipChain(std::vector<Image>& levels) {
  while (levels.back().width > 1 || levels.back().height > 1) {
    const Image& above = levels.back();
    Image smaller(above.width > 1 ? above.width / 2 : 1, above.height > 1 ? above.height / 2 : 1);
    if (!Resize(BytesOf(above), above.width, above.height, BytesOf(smaller), smaller.width, smaller.height,
                STBIR_FILTER_BOX))
      return false;
    levels.push_back(std::move(smaller));
  }
  return true;
}

}  // namespace

int NextPowerOfTwo(int side) {
  int p = 1;
  while (p < side && p <= std::numeric_limits<int>::max() / 2) p *= 2;
  return p;
}

Status DecodeTextureImage(std::vector<unsigned char> bytes, std::vector<Image>& levels, std::string* error) {
  levels.clear();
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    return Fail(kErrInvalidData, error, "not a BMP file", levels);
  BmpHeader header;
  if (std::string problem = BmpHeaderProblem(bytes.data(), bytes.size(), &header); !problem.empty())
    return Fail(kErrInvalidData, error, problem, levels);

  try {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4));
    if (!pixels) {
      const char* reason = stbi_failure_reason();
      if (reason && std::strcmp(reason, "outofmem") == 0) return Fail(kErrOutOfMemory, error, "out of memory", levels);
      return Fail(kErrInvalidData, error, std::string("cannot decode: ") + (reason ? reason : "unknown reason"),
                  levels);
    }
    if (w != header.width || h != header.height)
      return Fail(kErrInvalidData, error, "decoded size differs from the BMP header", levels);
    bytes = std::vector<unsigned char>();  // the file is no longer needed

    const int pw = NextPowerOfTwo(w), ph = NextPowerOfTwo(h);
    levels.reserve(std::size_t(std::max(std::bit_width(unsigned(pw)), std::bit_width(unsigned(ph)))));
    levels.emplace_back(pw, ph);
    Image& top = levels.back();
    if (pw != w || ph != h) {
      if (!Resize(pixels.get(), w, h, BytesOf(top), pw, ph, STBIR_FILTER_TRIANGLE))
        return Fail(kErrOutOfMemory, error, "cannot stretch the image", levels);
    } else {
      std::memcpy(BytesOf(top), pixels.get(), top.texels.size() * 4);
    }
    pixels.reset();
    RgbaToArgb(top);

    if (!AddMipChain(levels)) return Fail(kErrOutOfMemory, error, "cannot build the mip chain", levels);
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", levels);
  }
  return kOk;
}

Status MakeTextureLevels(const Image& picture, std::vector<Image>& levels, std::string* error) {
  levels.clear();
  const int w = picture.width, h = picture.height;
  if (w < 1 || h < 1 || picture.texels.size() != std::size_t(w) * std::size_t(h))
    return Fail(kErrInvalidData, error, "an empty picture", levels);
  try {
    const int pw = NextPowerOfTwo(w), ph = NextPowerOfTwo(h);
    levels.reserve(std::size_t(std::max(std::bit_width(unsigned(pw)), std::bit_width(unsigned(ph)))));
    if (pw != w || ph != h) {
      levels.emplace_back(pw, ph);
      if (!Resize(BytesOf(picture), w, h, BytesOf(levels.back()), pw, ph, STBIR_FILTER_TRIANGLE))
        return Fail(kErrOutOfMemory, error, "cannot stretch the image", levels);
    } else {
      levels.push_back(picture);
    }
    if (!AddMipChain(levels)) return Fail(kErrOutOfMemory, error, "cannot build the mip chain", levels);
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", levels);
  }
  return kOk;
}

Status LoadTextureImage(const std::string& path, std::vector<Image>& levels, std::string* error) {
  levels.clear();
  std::vector<unsigned char> bytes;
  const Status status = ReadRegularFile(path, kMaxImageFileBytes, &bytes, error);
  if (Failed(status)) return status;
  return DecodeTextureImage(std::move(bytes), levels, error);
}

}  // namespace gfx
