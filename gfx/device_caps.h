// What a device type on an adapter can do, as device selection reads it, and the pixel
// formats the devices speak. Filled by the backends; read by the framework's enumeration.
#pragma once
#include <cstdint>
#include <string>

namespace gfx {

enum class DeviceType : std::uint8_t { Hardware, Reference };

// Pixel formats of back buffers, displays and textures.
enum class Format : std::uint8_t { Unknown, A8R8G8B8, X8R8G8B8, R5G6B5, D24S8, D24X8, D16 };

// Shader model versions are encoded as in the classic caps words:
// vertex 0xFFFE0000 | major << 8 | minor, pixel 0xFFFF0000 | major << 8 | minor.
constexpr std::uint32_t VertexShaderVersion(unsigned major, unsigned minor) {
  return 0xFFFE0000u | (major << 8) | minor;
}
constexpr std::uint32_t PixelShaderVersion(unsigned major, unsigned minor) {
  return 0xFFFF0000u | (major << 8) | minor;
}

// Device capability bits read by the application.
inline constexpr std::uint32_t kCapsHardwareTransform = 0x10000;
inline constexpr std::uint32_t kCapsPureDevice = 0x100000;

struct DeviceCaps {
  int adapterOrdinal = 0;
  DeviceType deviceType = DeviceType::Hardware;
  std::uint32_t devCaps = 0;              // kCaps* bits
  std::uint32_t vertexShaderVersion = 0;
  std::uint32_t pixelShaderVersion = 0;
  int maxTextureWidth = 4096;
  int maxTextureHeight = 4096;
  bool postPixelShaderBlending = true;    // blending on render targets of the back-buffer formats
};

// A short name for a format, as the statistics line shows it ("X8R8G8B8"), "Unknown format" if none.
const char* FormatName(Format format);

}  // namespace gfx

namespace gfx {

// Whether textures of `format` can be blended into after the pixel program on a back buffer of
// that format: the reference device and the OpenGL device blend on their 32-bit formats.
inline bool SupportsPostPixelShaderBlending(const DeviceCaps& caps, Format adapterFormat, Format backBufferFormat) {
  auto is32 = [](Format f) { return f == Format::X8R8G8B8 || f == Format::A8R8G8B8; };
  return caps.postPixelShaderBlending && is32(adapterFormat) && is32(backBufferFormat);
}

}  // namespace gfx
