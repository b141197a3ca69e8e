// Creation by device type: the one place above the backends that sees them. Everything else
// reaches a device through the face in device.h.
#include "gfx/device.h"
#include "gfx/gl/gl_device.h"
#include "gfx/ref/ref_device.h"

namespace gfx {

Status CreateDevice(DeviceType type, const DeviceDesc& desc, std::unique_ptr<Device>* out) {
  out->reset();
  switch (type) {
    case DeviceType::Hardware: return CreateGlDevice(desc, out);
    case DeviceType::Reference: return CreateRefDevice(desc, out);
  }
  return kErrNoCompatibleDevice;
}

Status ProbeDevice(DeviceType type, const DeviceDesc& desc, DeviceCaps* caps) {
  switch (type) {
    case DeviceType::Hardware: return ProbeGlDevice(desc, caps);
    case DeviceType::Reference: *caps = RefDeviceCaps(desc.adapterOrdinal); return kOk;
  }
  return kErrNoCompatibleDevice;
}

}  // namespace gfx
