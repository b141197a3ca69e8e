// Textures of decoded levels, on any device.
#include "gfx/texture_from_file.h"

#include <vector>

namespace gfx {

namespace {

// Uploads `levels` from the first that fits the device; with `consumed` (the same levels, to be
// freed), each level is freed once it is up, and those skipped at once.
Status UploadLevels(Device& device, const std::vector<Image>& levels, std::vector<Image>* consumed,
                    std::unique_ptr<Texture>* out) {
  out->reset();
  if (levels.empty()) return kErrInvalidCall;
  // Sides beyond the device's limit start at the first level that fits.
  std::size_t first = 0;
  while (first + 1 < levels.size() &&
         (levels[first].width > device.Caps().maxTextureWidth || levels[first].height > device.Caps().maxTextureHeight)) {
    if (consumed) (*consumed)[first] = Image();
    ++first;
  }
  const Image& top = levels[first];
  std::unique_ptr<Texture> texture;
  Status status = device.CreateTexture(top.width, top.height, int(levels.size() - first), Format::A8R8G8B8, &texture);
  if (Failed(status)) return status;
  for (std::size_t i = first; i < levels.size(); ++i) {
    status = texture->Upload(int(i - first), levels[i]);
    if (Failed(status)) return status;
    if (consumed) (*consumed)[i] = Image();
  }
  *out = std::move(texture);
  return kOk;
}

}  // namespace

Status CreateTextureFromImages(Device& device, const std::vector<Image>& levels, std::unique_ptr<Texture>* out) {
  return UploadLevels(device, levels, nullptr, out);
}

Status CreateTextureFromImages(Device& device, std::vector<Image>&& levels, std::unique_ptr<Texture>* out) {
  std::vector<Image> owned = std::move(levels);
  levels.clear();
  return UploadLevels(device, owned, &owned, out);
}

}  // namespace gfx
