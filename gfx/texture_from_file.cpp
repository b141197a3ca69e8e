// Textures of decoded levels, on any device.
#include "gfx/texture_from_file.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace gfx {

namespace {

// The first of `levels` whose sides the device takes (the last one in any case).
std::size_t FirstFittingLevel(const Device& device, const std::vector<Image>& levels) {
  std::size_t first = 0;
  while (first + 1 < levels.size() &&
         (levels[first].width > device.Caps().maxTextureWidth || levels[first].height > device.Caps().maxTextureHeight))
    ++first;
  return first;
}

}  // namespace

Status CreateTextureFromImages(Device& device, const std::vector<Image>& levels, std::unique_ptr<Texture>* out) {
  out->reset();
  if (levels.empty()) return kErrInvalidCall;
  // Sides beyond the device's limit start at the first level that fits.
  const std::size_t first = FirstFittingLevel(device, levels);
  const Image& top = levels[first];
  std::unique_ptr<Texture> texture;
  Status status = device.CreateTexture(top.width, top.height, int(levels.size() - first), Format::A8R8G8B8, &texture);
  if (Failed(status)) return status;
  for (std::size_t i = first; i < levels.size(); ++i) {
    status = texture->Upload(int(i - first), levels[i]);
    if (Failed(status)) return status;
  }
  *out = std::move(texture);
  return kOk;
}

Status CreateTextureFromImages(Device& device, std::vector<Image>&& levels, std::unique_ptr<Texture>* out) {
  out->reset();
  if (levels.empty()) return kErrInvalidCall;
  TextureUpload upload;
  upload.Begin(device, std::move(levels));
  levels.clear();
  const Status status = upload.Continue(-1);
  if (Succeeded(status)) *out = upload.Take();
  return status;
}

void TextureUpload::Begin(Device& device, std::vector<Image>&& levels) {
  *this = TextureUpload();
  if (levels.empty()) return;
  const std::size_t first = FirstFittingLevel(device, levels);
  levels_.assign(std::make_move_iterator(levels.begin() + std::ptrdiff_t(first)), std::make_move_iterator(levels.end()));
  levels.clear();
  device_ = &device;
}

Status TextureUpload::Continue(long long texels) {
  if (!device_) return kErrInvalidCall;
  Status status = kOk;
  if (!texture_) {
    const Image& top = levels_[0];
    status = device_->CreateTexture(top.width, top.height, int(levels_.size()), Format::A8R8G8B8, &texture_);
    if (Failed(status) || texels >= 0) {
      if (Failed(status)) *this = TextureUpload();
      return status;
    }
  }
  while (next_ < levels_.size()) {
    Image& level = levels_[next_];
    const long long width = std::max(level.width, 1);
    const int left = level.height - row_;
    const int rows = texels < 0 ? left : int(std::clamp<long long>(texels / width, 1, left));
    status = texture_->UploadRows(int(next_), level, row_, rows);
    if (Failed(status)) {
      *this = TextureUpload();
      return status;
    }
    row_ += rows;
    if (row_ == level.height) {
      level = Image();  // up: freed
      ++next_;
      row_ = 0;
    }
    if (texels >= 0 && (texels -= rows * width) <= 0) break;
  }
  return kOk;
}

std::unique_ptr<Texture> TextureUpload::Take() {
  if (!Done()) return nullptr;
  std::unique_ptr<Texture> texture = std::move(texture_);
  *this = TextureUpload();
  return texture;
}

}  // namespace gfx
