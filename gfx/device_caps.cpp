// Short names of the pixel formats, as the frame statistics line shows them.
// Relies only on the Format enum of device_caps.h; knows nothing about how a device uses a format.
// Does not parse names back into formats.
#include "gfx/device_caps.h"

namespace gfx {

const char* FormatName(Format format) {
  switch (format) {
    case Format::A8R8G8B8: return "A8R8G8B8";
    case Format::X8R8G8B8: return "X8R8G8B8";
    case Format::R5G6B5: return "R5G6B5";
    case Format::D24S8: return "D24S8";
    case Format::D24X8: return "D24X8";
    case Format::D16: return "D16";
    case Format::Unknown: break;
  }
  return "Unknown format";
}

}  // namespace gfx
