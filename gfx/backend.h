// What only the two device backends share: the live-object count behind every device object,
// the caps both offer, the checks of a texture's description and of an upload, the mip sizes.
// Nothing above the backends needs it; to the rest of the program device.h is their one face.
#pragma once
#include <cstddef>
#include <memory>
#include "gfx/device.h"

namespace gfx {

// Shared between a device and its objects: the live-object count, and whether the device still
// exists (an object outliving its device releases nothing on it).
struct DeviceLife {
  int liveObjects = 0;
  bool alive = true;
};

// The second base of every backend object (beside its face, Texture or Program): counts itself
// on its device while it lives.
class DeviceObject {
 public:
  explicit DeviceObject(std::shared_ptr<DeviceLife> life) : life_(std::move(life)) { ++life_->liveObjects; }
  virtual ~DeviceObject() { --life_->liveObjects; }
  DeviceObject(const DeviceObject&) = delete;
  DeviceObject& operator=(const DeviceObject&) = delete;
  bool DeviceAlive() const { return life_->alive; }

 private:
  std::shared_ptr<DeviceLife> life_;
};

// What both devices offer on an adapter: hardware transform, a pure device, vertex and pixel
// programs of model 3.0, blending after the pixel program.
DeviceCaps StandardCaps(int adapterOrdinal, DeviceType type);

// Whether a device with these caps makes such a texture: sides within its limits, 1 to the full
// mip chain of levels, a 32-bit colour format. kErrInvalidCall otherwise.
Status CheckTextureDesc(const DeviceCaps& caps, int width, int height, int levels, Format format);

// A side of mip level `level`: halved per level, never below 1.
inline int LevelSize(int size, int level) { return size >> level > 0 ? size >> level : 1; }

// Whether `image` fits level `level` of `texture` exactly.
inline bool FitsLevel(const Texture& texture, int level, const Image& image) {
  return level >= 0 && level < texture.Levels() && image.width == LevelSize(texture.Width(), level) &&
         image.height == LevelSize(texture.Height(), level) &&
         image.texels.size() == std::size_t(image.width) * image.height;
}

// Whether rows firstRow .. firstRow + rowCount - 1 lie within `image`.
inline bool HoldsRows(const Image& image, int firstRow, int rowCount) {
  return firstRow >= 0 && rowCount >= 0 && rowCount <= image.height - firstRow;
}

}  // namespace gfx
