// The OpenGL 3.3 core device on a surface's context (entry points through libepoxy). On machines
// without a GPU this is Mesa's llvmpipe. Seen from outside only through the device interface.
#pragma once
#include <memory>
#include "gfx/device.h"

namespace gfx {

Status CreateGlDevice(const DeviceDesc& desc, std::unique_ptr<Device>* out);
Status ProbeGlDevice(const DeviceDesc& desc, DeviceCaps* caps);

}  // namespace gfx
