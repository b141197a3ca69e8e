// Texture image loading: the file decoded by image/image_file, stretched to power-of-two sides
// (triangle filter, image/image_resize) and given its mip chain (image/mip_chain). Each step frees
// what the next no longer needs, so the peak stays near two copies of the largest level.
#include "image/image_load.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "image/file_read.h"
#include "image/image_file.h"
#include "image/image_resize.h"
#include "image/mip_chain.h"

namespace gfx {
namespace {

Status Fail(Status status, std::string* error, std::string message, std::vector<Image>& levels) {
  levels.clear();
  if (error) *error = std::move(message);
  return status;
}

// The levels of `picture`. `owned` is the same picture when it may be taken over (moved into
// level 0, or freed once stretched), else null (copied where no stretch is needed).
Status Levels(const Image& picture, Image* owned, std::vector<Image>& levels, std::string* error,
              TextureSides sides = TextureSides::kPowerOfTwo) {
  levels.clear();
  const int w = picture.width, h = picture.height;
  if (w < 1 || h < 1 || picture.texels.size() != std::size_t(w) * std::size_t(h))
    return Fail(kErrInvalidData, error, "an empty picture", levels);
  try {
    const bool own = sides == TextureSides::kOwn;
    const int pw = own ? w : NextPowerOfTwo(w), ph = own ? h : NextPowerOfTwo(h);
    levels.reserve(std::size_t(std::max(std::bit_width(unsigned(pw)), std::bit_width(unsigned(ph)))));
    if (pw != w || ph != h) {
      levels.emplace_back(pw, ph);
      if (!ResizeImage(picture, &levels.back()))
        return Fail(kErrOutOfMemory, error, "cannot stretch the image", levels);
      if (owned) *owned = Image();
    } else if (owned) {
      levels.push_back(std::move(*owned));
    } else {
      levels.push_back(picture);
    }
    while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(HalveImage(levels.back()));
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", levels);
  }
  return kOk;
}

}  // namespace

Status DecodeTextureImage(std::vector<unsigned char> bytes, std::vector<Image>& levels, std::string* error,
                          FileFacts* facts) {
  levels.clear();
  if (facts) *facts = FileFacts();
  Image picture;
  FileFacts read;
  if (const Status status = DecodeImageFile(bytes, &picture, error, facts ? &read.texts : nullptr); Failed(status))
    return status;
  bytes = std::vector<unsigned char>();  // the file is no longer needed
  read.width = picture.width;
  read.height = picture.height;
  const Status status = Levels(picture, &picture, levels, error);
  if (Succeeded(status) && facts) *facts = std::move(read);
  return status;
}

Status MakeTextureLevels(const Image& picture, std::vector<Image>& levels, std::string* error, TextureSides sides) {
  return Levels(picture, nullptr, levels, error, sides);
}

Status LoadTextureImage(const std::string& path, std::vector<Image>& levels, std::string* error, FileFacts* facts) {
  levels.clear();
  if (facts) *facts = FileFacts();
  std::vector<unsigned char> bytes;
  const Status status = ReadRegularFile(path, kMaxImageFileBytes, &bytes, error, ImageHeadProblem);
  if (Failed(status)) return status;
  return DecodeTextureImage(std::move(bytes), levels, error, facts);
}

}  // namespace gfx
