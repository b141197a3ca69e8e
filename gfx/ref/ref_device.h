// The CPU reference device: renders every frame in memory, exactly, and presents it through its
// surface's pixels when it has one. Seen from outside only through the device interface.
#pragma once
#include <memory>
#include "gfx/device.h"

namespace gfx {

Status CreateRefDevice(const DeviceDesc& desc, std::unique_ptr<Device>* out);
DeviceCaps RefDeviceCaps(int adapterOrdinal);

}  // namespace gfx
