// The device interface: the one face of both graphics backends (OpenGL 3.3 and the CPU reference
// device). It is a small state machine: programs, constants, textures and sampler states are bound
// to stages, a few render states are set, and triangles are drawn from application memory.
// A device owns and counts what it creates; it knows nothing of windows: it draws and presents
// through a surface (gfx/surface.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <glm/vec4.hpp>
#include "gfx/device_caps.h"
#include "gfx/glsl_source.h"
#include "image/image.h"
#include "image/sampler_state.h"
#include "image/status.h"
#include "gfx/surface.h"

namespace gfx {

inline constexpr int kMaxConstants = 8;     // float4 registers per program stage
inline constexpr int kMaxTextureStages = 4;
inline constexpr int kMaxVaryings = 8;      // floats passed from the vertex to the pixel program

// ---- Objects ------------------------------------------------------------------------------

class Device;
struct DeviceLife;  // the live-object count a device shares with its objects (gfx/backend.h)

// Every object a device makes counts as live on it until destroyed (the backends' side of this
// is in gfx/backend.h).
class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Levels() const { return levels_; }
  Format GetFormat() const { return format_; }
  // Replaces the whole of one level; the image must have that level's size.
  Status Upload(int level, const Image& image) { return UploadRows(level, image, 0, image.height); }
  // Replaces rows firstRow .. firstRow + rowCount - 1 of one level with the same rows of `image`,
  // which has that level's size (so a large level may go up a part at a time); the rest stays.
  virtual Status UploadRows(int level, const Image& image, int firstRow, int rowCount) = 0;

 protected:
  Texture(int width, int height, int levels, Format format)
      : width_(width), height_(height), levels_(levels), format_(format) {}

 private:
  int width_, height_, levels_;
  Format format_;
};

// What a vertex program's input looks like in memory.
enum class VertexLayout : std::uint8_t {
  PositionTex,     // float x, y, z, u, v (20 bytes); GLSL locations 0 (vec3) and 1 (vec2)
  ScreenTexColor,  // float x, y (back-buffer pixels), u, v; uint32 colour 0xAARRGGBB (20 bytes);
                   // GLSL locations 0 (vec2), 1 (vec2), 2 (vec4, normalised, as r, g, b, a)
};

struct CpuSampler;
struct CpuPixelSpan;
struct CpuSpanColour;

// A vertex as the reference device's programs see it after the vertex program.
struct CpuVertexOut {
  glm::vec4 position;               // clip space, depth 0..w (the device's depth range is 0..1)
  float varyings[kMaxVaryings] = {};
};

// The reference device's form of a program: plain functions.
// The vertex program reads one vertex of the layout from memory.
using CpuVertexProgram = void (*)(const void* vertex, const glm::vec4* constants, CpuVertexOut& out);
// The pixel program shades a span of neighbouring pixels of one row at once (gfx/cpu_span.h): the
// interpolated varyings lane by lane in `in`, and, for a program that asks for them, how they
// change from one pixel to the next in `ddx` and `ddy` (the differences across each pixel's
// 2 x 2 quad along its row and its column, laid out as the varyings; zero for a line's pixels and
// for programs that do not ask). A single pixel is a span whose lanes all hold it.
using CpuPixelFunction = void(const CpuPixelSpan& in, const CpuPixelSpan& ddx, const CpuPixelSpan& ddy,
                               const glm::vec4* constants, const CpuSampler* samplers, CpuSpanColour& out);
using CpuPixelProgram = CpuPixelFunction*;

// A program for both devices: GLSL for the OpenGL device (its desktop and ES texts, see
// gfx/glsl_source.h), C++ for the reference device. GLSL conventions: `uniform vec4 vc[8]` vertex
// constants, `uniform vec4 pc[8]` pixel constants, `uniform sampler2D s0..s3` texture stages.
// Clip space is the device's: depth 0..w and y up the screen. The OpenGL device keeps its
// target's rows top-down (so both devices share one fill rule), so a GLSL vertex
// program ends with `gl_Position = vec4(x, -y, 2.0 * z - w, w)`.
struct ProgramDesc {
  VertexLayout layout = VertexLayout::PositionTex;
  GlslSource glslVertex;
  GlslSource glslPixel;
  CpuVertexProgram cpuVertex = nullptr;
  CpuPixelProgram cpuPixel = nullptr;
  int varyingCount = 0;  // floats the vertex program passes on (CPU side)
  bool cpuPixelDifferences = false;  // the pixel program reads the varyings' differences
};

class Program {
 public:
  virtual ~Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  const ProgramDesc& Desc() const { return desc_; }

 protected:
  explicit Program(const ProgramDesc& desc) : desc_(desc) {}

 private:
  ProgramDesc desc_;
};

// ---- State --------------------------------------------------------------------------------

enum class FillMode : std::uint8_t { Solid, Wireframe };
// Which winding is culled, as the viewer sees the triangle on the screen (the plane of the
// starting view winds clockwise and is kept under the default).
enum class CullMode : std::uint8_t { None, Clockwise, CounterClockwise };
enum class Primitive : std::uint8_t { TriangleList, TriangleStrip };

struct ScissorRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // back-buffer pixels, right and bottom exclusive
  friend bool operator==(const ScissorRect&, const ScissorRect&) = default;
};

// The render states the system touches. The defaults are the device's as created or reset.
struct RenderState {
  FillMode fillMode = FillMode::Solid;
  CullMode cullMode = CullMode::CounterClockwise;
  bool depthTest = true;       // less-or-equal against the automatic depth buffer
  bool depthWrite = true;
  bool alphaBlend = false;     // src * alpha + dst * (1 - alpha)
  bool scissorTest = false;
  ScissorRect scissor;
  friend bool operator==(const RenderState&, const RenderState&) = default;
};

// Everything an effect pass may change and must restore.
struct ShaderState {
  Program* program = nullptr;
  glm::vec4 vertexConstants[kMaxConstants] = {};
  glm::vec4 pixelConstants[kMaxConstants] = {};
  Texture* textures[kMaxTextureStages] = {};
  SamplerState samplers[kMaxTextureStages] = {};
};

// ---- The device ---------------------------------------------------------------------------

struct DeviceDesc {
  Surface* surface = nullptr;    // where Present shows frames; null renders into memory only
  int adapterOrdinal = 0;
  int width = 640;               // back buffer
  int height = 480;
  bool vsync = false;
  int threads = 0;               // reference device: worker threads, 0 = one per core it may run on
};

class Device {
 public:
  virtual ~Device() = default;

  const DeviceCaps& Caps() const { return caps_; }
  int BackBufferWidth() const { return width_; }
  int BackBufferHeight() const { return height_; }
  // A human-readable name of the adapter and driver ("llvmpipe (LLVM 15.0.6, 256 bits)").
  const std::string& Description() const { return description_; }

  // New back-buffer size and presentation; render and shader states return to their defaults.
  virtual Status Reset(int width, int height, bool vsync) = 0;

  // Objects. Each counts as live until destroyed.
  virtual Status CreateTexture(int width, int height, int levels, Format format, std::unique_ptr<Texture>* out) = 0;
  virtual Status CreateProgram(const ProgramDesc& desc, std::unique_ptr<Program>* out) = 0;
  int LiveObjectCount() const;

  // Frame.
  virtual void Clear(std::uint32_t argb, float depth) = 0;  // colour and depth of the whole target
  virtual Status BeginScene() = 0;
  virtual void EndScene() = 0;
  // Shows the frame. Depth is the frame's own: a frame that tests depth clears it first (after
  // Present the OpenGL device may have dropped depth a frame never tested twice).
  virtual Status Present() = 0;
  // The back buffer's current contents (what the frame drew so far), alpha set to 0xFF.
  virtual Status ReadBack(Image* out) = 0;

  // Drawing through the bound program with the current states; vertices stay the caller's.
  virtual void Draw(Primitive primitive, int primitiveCount, const void* vertices, int stride) = 0;

  // State. Setters only record; the backend applies what changed when it draws.
  void SetProgram(Program* program) { shader_.program = program; }
  void SetVertexConstants(int start, const glm::vec4* values, int count);
  void SetPixelConstants(int start, const glm::vec4* values, int count);
  void SetTexture(int stage, Texture* texture);
  void SetSamplerState(int stage, const SamplerState& state);
  void SetRenderState(const RenderState& state) { render_ = state; }
  const ShaderState& GetShaderState() const { return shader_; }
  void SetShaderState(const ShaderState& state) { shader_ = state; }
  const RenderState& GetRenderState() const { return render_; }

 protected:
  Device();
  // Backends call this from their destructor, after releasing their own resources.
  void MarkDead();
  void ResetStates() { shader_ = ShaderState{}; render_ = RenderState{}; }

  std::shared_ptr<DeviceLife> life_;
  DeviceCaps caps_;
  std::string description_;
  int width_ = 0, height_ = 0;
  ShaderState shader_;
  RenderState render_;
};

// Creates a device of the given type. Hardware is the OpenGL device and needs a surface
// that can make an OpenGL context (the device owns that context while it lives); Reference is
// the CPU device and works with or without a surface.
Status CreateDevice(DeviceType type, const DeviceDesc& desc, std::unique_ptr<Device>* out);

// Whether a device type can be created on that window, and its caps, without keeping a device.
Status ProbeDevice(DeviceType type, const DeviceDesc& desc, DeviceCaps* caps);

// Releases a device: kErrNonZeroRefCount when objects made on it are still alive (they are then
// left to release nothing), kOk otherwise.
Status ReleaseDevice(std::unique_ptr<Device>& device);

}  // namespace gfx
