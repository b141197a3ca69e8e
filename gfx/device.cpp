// The backend-independent half of the device interface: state setters, the live-object count
// and release with its check, and what both backends share (gfx/backend.h). Creation by device
// type is in create_device.cpp, the one place that sees the backends.
#include "gfx/device.h"

#include <algorithm>
#include <cassert>
#include "gfx/backend.h"

namespace gfx {

// Setters here only record into shader_, and a backend reads that record when it draws, so the
// order of binding calls before a draw does not matter. The DeviceLife block is held by shared_ptr
// because objects made on the device share it and may outlast the device. MarkDead flips its flag
// and ReleaseDevice reads its count.
Device::Device() : life_(std::make_shared<DeviceLife>()) {}

int Device::LiveObjectCount() const { return life_->liveObjects; }

void Device::MarkDead() { life_->alive = false; }

void Device::SetVertexConstants(int start, const glm::vec4* values, int count) {
  // With 8 registers, start 6 and count 2 fills the last two, while count 3 trips the assert.
  assert(start >= 0 && start + count <= kMaxConstants && "vertex constant range out of bounds");
  std::copy(values, values + count, shader_.vertexConstants + start);
}

void Device::SetPixelConstants(int start, const glm::vec4* values, int count) {
  assert(start >= 0 && start + count <= kMaxConstants && "pixel constant range out of bounds");
  std::copy(values, values + count, shader_.pixelConstants + start);
}

void Device::SetTexture(int stage, Texture* texture) {
  assert(stage >= 0 && stage < kMaxTextureStages && "texture stage out of bounds");
  // Keeps a plain pointer without ownership, so the caller keeps the texture alive while it is
  // bound.
  shader_.textures[stage] = texture;
}

void Device::SetSamplerState(int stage, const SamplerState& state) {
  assert(stage >= 0 && stage < kMaxTextureStages && "texture stage out of bounds");
  shader_.samplers[stage] = state;
}

DeviceCaps StandardCaps(int adapterOrdinal, DeviceType type) {
  DeviceCaps caps;
  caps.adapterOrdinal = adapterOrdinal;
  caps.deviceType = type;
  caps.devCaps = kCapsHardwareTransform | kCapsPureDevice;
  caps.vertexShaderVersion = VertexShaderVersion(3, 0);
  caps.pixelShaderVersion = PixelShaderVersion(3, 0);
  caps.postPixelShaderBlending = true;
  return caps;
}

Status CheckTextureDesc(const DeviceCaps& caps, int width, int height, int levels, Format format) {
  if (width < 1 || height < 1 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) return kErrInvalidCall;
  if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8) return kErrInvalidCall;
  // Counts levels down to 1 x 1 by the longer side: for 256 x 64, 256 >> 8 is 1 and 256 >> 9 is 0,
  // giving 9.
  int fullChain = 1;
  while ((std::max(width, height) >> fullChain) > 0) ++fullChain;
  return levels >= 1 && levels <= fullChain ? kOk : kErrInvalidCall;
}

Status ReleaseDevice(std::unique_ptr<Device>& device) {
  if (!device) return kOk;
  // The count must be read before reset() destroys the device, which happens whatever the status.
  Status status = device->LiveObjectCount() > 0 ? kErrNonZeroRefCount : kOk;
  device.reset();
  return status;
}

}  // namespace gfx
