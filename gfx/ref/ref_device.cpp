// Placeholder until the reference rasterizer lands: reports that no reference device exists.
#include "gfx/ref/ref_device.h"

namespace gfx {

Status CreateRefDevice(const DeviceDesc&, std::unique_ptr<Device>* out) {
  out->reset();
  return kErrCreatingDevice;
}

DeviceCaps RefDeviceCaps(int adapterOrdinal) {
  DeviceCaps caps;
  caps.adapterOrdinal = adapterOrdinal;
  caps.deviceType = DeviceType::Reference;
  caps.devCaps = kCapsHardwareTransform | kCapsPureDevice;
  caps.vertexShaderVersion = VertexShaderVersion(3, 0);
  caps.pixelShaderVersion = PixelShaderVersion(3, 0);
  return caps;
}

}  // namespace gfx
