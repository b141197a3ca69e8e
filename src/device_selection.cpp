// Which devices the program can use (vertex programs 1.1, pixel programs 2.0, blending after the
// pixel program) and the vertex processing it asks of the chosen one.
#include "src/app_callbacks.h"

bool AcceptDevice(const gfx::DeviceCaps& caps, gfx::Format adapterFormat, gfx::Format backBufferFormat,
                  bool /*windowed*/, void* /*context*/) {
  if (!gfx::SupportsPostPixelShaderBlending(caps, adapterFormat, backBufferFormat)) return false;
  if (caps.vertexShaderVersion < gfx::VertexShaderVersion(1, 1)) return false;
  return caps.pixelShaderVersion >= gfx::PixelShaderVersion(2, 0);
}

void AdjustDeviceSettings(fw::DeviceSettings* settings, const gfx::DeviceCaps& caps, void* /*context*/) {
  bool hardwareTransform = (caps.devCaps & gfx::kCapsHardwareTransform) != 0;
  bool vertexShaders = caps.vertexShaderVersion >= gfx::VertexShaderVersion(1, 1);
  bool pure = (caps.devCaps & gfx::kCapsPureDevice) != 0;
  if (hardwareTransform && vertexShaders) {
    settings->behaviorFlags = fw::kCreateHardwareVertexProcessing | (pure ? fw::kCreatePureDevice : 0u);
  } else {
    settings->behaviorFlags = fw::kCreateSoftwareVertexProcessing;
  }
}
