// Device enumeration and choice. Adapters are the platform's displays; the OpenGL device's caps
// are those of the device the framework made to learn them (and then keeps), since making a
// context is slow on a software rasteriser.
#include "framework/device_enumeration.h"

namespace fw {

std::vector<gfx::DeviceCaps> ProbeDeviceTypes(const gfx::Device* hardwareDevice, int adapters) {
  std::vector<gfx::DeviceCaps> types;
  if (adapters < 1) adapters = 1;
  gfx::DeviceDesc desc;
  for (int adapter = 0; adapter < adapters; ++adapter) {
    if (hardwareDevice) {
      gfx::DeviceCaps hardware = hardwareDevice->Caps();
      hardware.adapterOrdinal = adapter;
      types.push_back(hardware);
    }
    gfx::DeviceCaps reference;
    desc.adapterOrdinal = adapter;
    if (gfx::Succeeded(gfx::ProbeDevice(gfx::DeviceType::Reference, desc, &reference))) types.push_back(reference);
  }
  return types;
}

std::vector<DeviceCombo> EnumerateCombos(const std::vector<gfx::DeviceCaps>& deviceTypes, AcceptFn accept,
                                         void* context) {
  static constexpr gfx::Format kAdapterFormats[] = {gfx::Format::X8R8G8B8, gfx::Format::R5G6B5};
  static constexpr gfx::Format kBackBufferFormats[] = {gfx::Format::X8R8G8B8, gfx::Format::A8R8G8B8,
                                                       gfx::Format::R5G6B5};
  std::vector<DeviceCombo> combos;
  for (const gfx::DeviceCaps& caps : deviceTypes) {
    for (gfx::Format adapterFormat : kAdapterFormats) {
      for (gfx::Format backBufferFormat : kBackBufferFormats) {
        for (bool windowed : {true, false}) {
          // A windowed back buffer takes the desktop's format, which is 32-bit here.
          if (windowed && adapterFormat != gfx::Format::X8R8G8B8) continue;
          if (accept && !accept(caps, adapterFormat, backBufferFormat, windowed, context)) continue;
          combos.push_back({caps.adapterOrdinal, caps.deviceType, adapterFormat, backBufferFormat, windowed, caps});
        }
      }
    }
  }
  return combos;
}

bool ChooseCombo(const std::vector<DeviceCombo>& combos, const DeviceRequest& request, DeviceCombo* out) {
  const DeviceCombo* best = nullptr;
  int bestScore = -1;
  for (const DeviceCombo& combo : combos) {
    if (request.forceReference && combo.deviceType != gfx::DeviceType::Reference) continue;
    if (request.forceHardware && !request.forceReference && combo.deviceType != gfx::DeviceType::Hardware) continue;
    int score = 0;
    if (combo.adapterOrdinal == request.adapterOrdinal) score += 8;
    if (combo.windowed == request.windowed) score += 4;
    if (combo.deviceType == gfx::DeviceType::Hardware) score += 2;
    if (combo.backBufferFormat == combo.adapterFormat) score += 1;
    if (score > bestScore) {
      bestScore = score;
      best = &combo;
    }
  }
  if (!best) return false;
  *out = *best;
  return true;
}

}  // namespace fw
