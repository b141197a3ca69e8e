// The description of a device to create: which adapter and device type, the formats, the
// vertex-processing behaviour flags and how frames are presented. Chosen by the framework's
// enumeration, adjusted by the application's settings callback, changed by the settings dialog;
// and the display modes a full-screen back buffer can take.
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
  int adapterOrdinal = 0;
  gfx::DeviceType deviceType = gfx::DeviceType::Hardware;
  gfx::Format adapterFormat = gfx::Format::X8R8G8B8;
  std::uint32_t behaviorFlags = kCreateHardwareVertexProcessing;
  // Presentation.
  int backBufferWidth = 640;
  int backBufferHeight = 480;
  gfx::Format backBufferFormat = gfx::Format::X8R8G8B8;
  bool windowed = true;
  bool autoDepthStencil = true;
  gfx::Format depthStencilFormat = gfx::Format::D24S8;
  int multisampleCount = 0;  // 0 = none
  PresentInterval presentInterval = PresentInterval::Immediate;
  // The full-screen display mode's refresh rate in Hz; 0: the display's own. Windowed it is kept
  // but not applied; in full screen the framework records the rate the display took.
  int refreshRate = 0;
};

}  // namespace fw
