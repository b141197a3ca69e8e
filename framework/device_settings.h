// The description of a device to create: which adapter and device type, the formats, the
// vertex-processing behaviour flags and how frames are presented. Chosen by the framework's
// enumeration, adjusted by the application's settings callback, changed by the settings dialog;
// and the display modes a full-screen back buffer can take. Some fields are applied (they choose
// the device, the window or the display mode); the others are shown only, in the statistics line
// and the settings dialog, as the devices of this system have one way to draw (32-bit XRGB, a
// 24-bit depth buffer, one sample a pixel, vertices processed as the device does it).
#pragma once
#include <cstdint>
#include "gfx/device_caps.h"

namespace fw {

// Vertex-processing behaviour flags (one of the three processing kinds, optionally pure).
inline constexpr std::uint32_t kCreatePureDevice = 0x10;
inline constexpr std::uint32_t kCreateSoftwareVertexProcessing = 0x20;
inline constexpr std::uint32_t kCreateHardwareVertexProcessing = 0x40;
inline constexpr std::uint32_t kCreateMixedVertexProcessing = 0x80;

enum class PresentInterval : std::uint8_t { Immediate, Default /* waits for the vertical retrace */ };

// One mode of a display: what a full-screen back buffer can be.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 when unknown
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

struct DeviceSettings {
  int adapterOrdinal = 0;                                   // applied: the display, and the device's caps
  gfx::DeviceType deviceType = gfx::DeviceType::Hardware;  // applied: which device is made
  gfx::Format adapterFormat = gfx::Format::X8R8G8B8;        // shown only (the frame statistics)
  // Shown only (the device statistics and the dialog's row); a change makes a new device, which
  // draws as every device does.
  std::uint32_t behaviorFlags = kCreateHardwareVertexProcessing;
  // Presentation.
  int backBufferWidth = 640;   // applied: the device's back buffer and the window or display mode
  int backBufferHeight = 480;  // applied
  gfx::Format backBufferFormat = gfx::Format::X8R8G8B8;  // shown only (the frame statistics)
  bool windowed = true;                                  // applied: windowed or full screen
  bool autoDepthStencil = true;                          // shown only: every device has its depth buffer
  gfx::Format depthStencilFormat = gfx::Format::D24S8;   // shown only
  int multisampleCount = 0;  // shown only, and always 0 = none: no device multisamples
  PresentInterval presentInterval = PresentInterval::Immediate;  // applied: the swap interval
  // Applied: the full-screen display mode's refresh rate in Hz; 0: the display's own. Windowed it
  // is kept but not applied; in full screen the framework records the rate the display took.
  int refreshRate = 0;
};

}  // namespace fw
