// Finding the device to create: every adapter (a display of the platform's) x device type x adapter format x
// back-buffer format is offered to the application's acceptance callback; the command line's
// overrides narrow the choice; the best accepted combination wins.
#pragma once
#include <vector>
#include "framework/device_settings.h"
#include "gfx/device.h"

namespace fw {

using AcceptFn = bool (*)(const gfx::DeviceCaps& caps, gfx::Format adapterFormat, gfx::Format backBufferFormat,
                          bool windowed, void* context);

struct DeviceCombo {
  int adapterOrdinal = 0;
  gfx::DeviceType deviceType = gfx::DeviceType::Hardware;
  gfx::Format adapterFormat = gfx::Format::X8R8G8B8;
  gfx::Format backBufferFormat = gfx::Format::X8R8G8B8;
  bool windowed = true;
  gfx::DeviceCaps caps;
};

// What the program asks for, after the command line's overrides.
struct DeviceRequest {
  int adapterOrdinal = 0;
  bool windowed = true;
  int width = 640;
  int height = 480;
  bool forceHardware = false;
  bool forceReference = false;
  std::uint32_t behaviorFlags = 0;  // 0 = not asked
};

// The caps of each device type on each of `adapters` adapters that can be made here: the hardware
// device's (those of the one made on the window, or none without it) and the reference device's.
std::vector<gfx::DeviceCaps> ProbeDeviceTypes(const gfx::Device* hardware, int adapters);

// All combinations the acceptance callback accepts, hardware before reference.
std::vector<DeviceCombo> EnumerateCombos(const std::vector<gfx::DeviceCaps>& deviceTypes, AcceptFn accept,
                                         void* context);

// The best accepted combination for the request, or false when none fits: same adapter and
// window mode first, the forced device type only, hardware before reference.
bool ChooseCombo(const std::vector<DeviceCombo>& combos, const DeviceRequest& request, DeviceCombo* out);

}  // namespace fw
