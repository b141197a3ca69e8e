// The CPU reference device: every draw runs the bound program's C++ vertex program, clipping,
// projection, culling and triangle setup at once and queues what is left; the frame's queue
// (clears included, gfx/ref/frame_queue.h) is drawn at present, read-back or a texture change.
// With a surface, the frame is drawn straight into memory the window shows where the surface
// offers it (no copy at present), else into the device's own and copied at present; it never
// touches OpenGL.
#include "gfx/ref/ref_device.h"

#include <algorithm>
#include <thread>
#include <vector>
#include "gfx/backend.h"
#include "image/cpu_sampler.h"
#include "gfx/ref/clipper.h"
#include "gfx/ref/frame_queue.h"
#include "gfx/ref/rasterizer.h"
#include "gfx/ref/worker_pool.h"

namespace gfx {
namespace {

constexpr int kMaxBackBufferSize = 8192;
constexpr std::size_t kMaxQueued = 1 << 16;    // primitives queued before they are drawn anyway

class RefDevice;
void RunQueuedWork(RefDevice& device);

// A texture in memory: one image per mip level, level 0 the full size.
class RefTexture final : public Texture, public DeviceObject {
 public:
  RefTexture(std::shared_ptr<DeviceLife> life, RefDevice& device, int width, int height, int levels, Format format)
      : Texture(width, height, levels, format), DeviceObject(std::move(life)), device_(device) {
    for (int i = 0; i < levels; ++i) images_.emplace_back(LevelSize(width, i), LevelSize(height, i));
  }
  // Queued draws may read this texture: they are drawn before it changes or goes.
  ~RefTexture() override {
    if (DeviceAlive()) RunQueuedWork(device_);
  }

  Status UploadRows(int level, const Image& image, int firstRow, int rowCount) override {
    if (!FitsLevel(*this, level, image) || !HoldsRows(image, firstRow, rowCount)) return kErrInvalidCall;
    if (rowCount == 0) return kOk;
    if (DeviceAlive()) RunQueuedWork(device_);
    Image& dst = images_[std::size_t(level)];
    const std::size_t begin = std::size_t(firstRow) * std::size_t(image.width);
    const std::size_t end = begin + std::size_t(rowCount) * std::size_t(image.width);
    std::copy(image.texels.begin() + std::ptrdiff_t(begin), image.texels.begin() + std::ptrdiff_t(end),
              dst.texels.begin() + std::ptrdiff_t(begin));
    // A texture without alpha reads as opaque.
    if (GetFormat() == Format::X8R8G8B8)
      for (std::size_t i = begin; i < end; ++i) dst.texels[i] |= 0xFF000000u;
    return kOk;
  }

  const Image& Level0() const { return images_[0]; }
  const std::vector<Image>& Levels() const { return images_; }

 private:
  RefDevice& device_;
  std::vector<Image> images_;
};

// A program is its description: the device runs the C++ functions it names.
class RefProgram final : public Program, public DeviceObject {
 public:
  RefProgram(std::shared_ptr<DeviceLife> life, const ProgramDesc& desc) : Program(desc), DeviceObject(std::move(life)) {}
};

class RefDevice final : public Device {
 public:
  RefDevice(const DeviceDesc& desc, int threads)
      : surface_(desc.surface), pool_(threads) {
    caps_ = RefDeviceCaps(desc.adapterOrdinal);
    description_ = "Reference rasterizer";
    Reset(desc.width, desc.height, desc.vsync);
  }
  ~RefDevice() override { MarkDead(); }
  RefDevice(const RefDevice&) = delete;
  RefDevice& operator=(const RefDevice&) = delete;

  Status Reset(int width, int height, bool /*vsync: a surface's pixels have no vertical sync*/) override {
    if (width < 1 || height < 1 || width > kMaxBackBufferSize || height > kMaxBackBufferSize)
      return kErrInvalidCall;
    queue_.Resize(height);  // what was queued would land in buffers that are replaced
    width_ = width;
    height_ = height;
    shown_.reset();
    colour_ = Image();
    if (surface_) shown_ = surface_->MakeShownPixels(width, height);
    if (shown_) {
      colourTexels_ = shown_->Texels();
      std::fill_n(colourTexels_, std::size_t(width) * std::size_t(height), 0u);
    } else {
      colour_ = Image(width, height, 0);
      colourTexels_ = colour_.texels.data();
    }
    depth_.assign(std::size_t(width) * std::size_t(height), 1.0f);
    inScene_ = false;
    ResetStates();
    return kOk;
  }

  Status CreateTexture(int width, int height, int levels, Format format, std::unique_ptr<Texture>* out) override {
    if (!out) return kErrInvalidCall;
    out->reset();
    if (Failed(CheckTextureDesc(caps_, width, height, levels, format))) return kErrInvalidCall;
    *out = std::make_unique<RefTexture>(life_, *this, width, height, levels, format);
    return kOk;
  }

  Status CreateProgram(const ProgramDesc& desc, std::unique_ptr<Program>* out) override {
    if (!out) return kErrInvalidCall;
    out->reset();
    if (!desc.cpuVertex || !desc.cpuPixel || desc.varyingCount < 0 || desc.varyingCount > kMaxVaryings)
      return kErrInvalidCall;
    *out = std::make_unique<RefProgram>(life_, desc);
    return kOk;
  }

  // A clear covers the whole target, so nothing queued before it can show: it starts the queue.
  void Clear(std::uint32_t argb, float depth) override { queue_.QueueClear(argb, depth > 0.0f ? std::min(depth, 1.0f) : 0.0f); }

  Status BeginScene() override {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
  }
  void EndScene() override { inScene_ = false; }

  Status Present() override {
    RunQueue();
    if (shown_) {
      const Status status = shown_->Show();
      colourTexels_ = shown_->Texels();  // where the frame is now, moved or not
      return status;
    }
    return surface_ ? surface_->PresentPixels(colour_) : kOk;
  }

  Status ReadBack(Image* out) override {
    if (!out) return kErrInvalidCall;
    RunQueue();
    *out = Image(width_, height_);
    std::transform(colourTexels_, colourTexels_ + out->texels.size(), out->texels.begin(),
                   [](std::uint32_t t) { return t | 0xFF000000u; });
    return kOk;
  }

  void Draw(Primitive primitive, int primitiveCount, const void* vertices, int stride) override;

  // Draws everything queued, in order, into the colour and depth buffers.
  void RunQueue() { queue_.Run(colourTexels_, depth_, width_, pool_); }

 private:
  // The pixels a draw may write: the back buffer, narrowed by the scissor.
  ScissorRect DrawBounds() const;
  // Runs the vertex program once per vertex of the draw into vertices_.
  void ShadeVertices(const ProgramDesc& desc, Primitive primitive, int primitiveCount, const void* vertices,
                     int stride);
  // Queues the pixel pipeline of the draw whose primitives were just queued: samplers over the
  // bound textures, the pixel constants and the states as they are now.
  void QueueDrawState(const ProgramDesc& desc, const ScissorRect& bounds);
  // Clips, projects and culls one triangle and queues what is left to rasterize.
  void AddTriangle(const CpuVertexOut& a, const CpuVertexOut& b, const CpuVertexOut& c, int varyingCount,
                   const ScissorRect& bounds);

  Surface* surface_;
  WorkerPool pool_;
  bool inScene_ = false;
  std::unique_ptr<ShownPixels> shown_;  // the colour buffer, where the surface offers it
  Image colour_;                        // else the colour buffer
  std::uint32_t* colourTexels_ = nullptr;  // the one of the two in use
  std::vector<float> depth_;
  FrameQueue queue_;                    // the frame so far
  std::vector<CpuVertexOut> vertices_;  // per-draw scratch
};

void RunQueuedWork(RefDevice& device) { device.RunQueue(); }

void RefDevice::AddTriangle(const CpuVertexOut& a, const CpuVertexOut& b, const CpuVertexOut& c, int varyingCount,
                            const ScissorRect& bounds) {
  // 1. Clip against the view volume.
  ClippedPolygon polygon;
  ClipTriangle(a, b, c, varyingCount, &polygon);
  if (polygon.count < 3) return;
  // 2. Perspective divide and viewport transform.
  ScreenVertex screen[kMaxClippedVertices];
  for (int i = 0; i < polygon.count; ++i) {
    if (!(polygon.vertices[i].position.w > 0.0f)) return;
    screen[i] = ToScreen(polygon.vertices[i], varyingCount, width_, height_);
  }
  if (render_.fillMode == FillMode::Solid) {
    // 3. Fan the clipped polygon into triangles; each is culled by its own screen winding.
    for (int i = 1; i + 1 < polygon.count; ++i) {
      TriangleSetup setup;
      if (SetupTriangle(screen[0], screen[i], screen[i + 1], render_.cullMode, bounds, &setup)) queue_.QueueTriangle(setup);
    }
    return;
  }
  // 3'. Wireframe: cull by the winding of what is visible of the triangle, then draw the visible
  //     parts of its own three edges (edges made by the cut are not drawn).
  float area = 0.0f;
  for (int i = 1; i + 1 < polygon.count; ++i) area += ScreenArea(screen[0], screen[i], screen[i + 1]);
  if (area == 0.0f || IsCulled(area, render_.cullMode)) return;
  const CpuVertexOut* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    CpuVertexOut p = *corners[i], q = *corners[(i + 1) % 3];
    if (!ClipSegment(&p, &q, varyingCount) || !(p.position.w > 0.0f) || !(q.position.w > 0.0f)) continue;
    const ScreenVertex from = ToScreen(p, varyingCount, width_, height_), to = ToScreen(q, varyingCount, width_, height_);
    // A line touches the rows its end points' pixels span (and is held to the bounds when drawn).
    float top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    int first = std::max(bounds.top, int(std::max(top - 1.0f, -1.0f)));
    int last = std::min(bounds.bottom, int(std::min(bottom + 2.0f, float(bounds.bottom))));
    if (first >= last) continue;
    queue_.QueueLine(from, to, first, last);
  }
}

ScissorRect RefDevice::DrawBounds() const {
  ScissorRect bounds{0, 0, width_, height_};
  if (render_.scissorTest) {
    bounds.left = std::max(bounds.left, render_.scissor.left);
    bounds.top = std::max(bounds.top, render_.scissor.top);
    bounds.right = std::min(bounds.right, render_.scissor.right);
    bounds.bottom = std::min(bounds.bottom, render_.scissor.bottom);
  }
  return bounds;
}

void RefDevice::ShadeVertices(const ProgramDesc& desc, Primitive primitive, int primitiveCount, const void* vertices,
                              int stride) {
  const std::int64_t vertexCount =
      primitive == Primitive::TriangleList ? 3 * std::int64_t(primitiveCount) : std::int64_t(primitiveCount) + 2;
  vertices_.resize(std::size_t(vertexCount));
  const auto* bytes = static_cast<const unsigned char*>(vertices);
  for (std::int64_t i = 0; i < vertexCount; ++i) {
    vertices_[std::size_t(i)] = CpuVertexOut{};
    desc.cpuVertex(bytes + i * stride, shader_.vertexConstants, vertices_[std::size_t(i)]);
  }
}

void RefDevice::QueueDrawState(const ProgramDesc& desc, const ScissorRect& bounds) {
  FrameQueue::Draw& draw = queue_.QueueDraw();
  for (int stage = 0; stage < kMaxTextureStages; ++stage) {
    const auto* texture = dynamic_cast<const RefTexture*>(shader_.textures[stage]);
    draw.samplers[stage].image = texture ? &texture->Level0() : nullptr;
    draw.samplers[stage].levels = texture ? texture->Levels().data() : nullptr;
    draw.samplers[stage].levelCount = texture ? int(texture->Levels().size()) : 0;
    draw.samplers[stage].state = shader_.samplers[stage];
  }
  std::copy(std::begin(shader_.pixelConstants), std::end(shader_.pixelConstants), draw.constants);
  PixelPipeline& pipe = draw.pipe;
  pipe.program = desc.cpuPixel;
  pipe.differences = desc.cpuPixelDifferences;
  pipe.varyingCount = desc.varyingCount;
  pipe.depthTest = render_.depthTest;
  pipe.depthWrite = render_.depthWrite;
  pipe.alphaBlend = render_.alphaBlend;
  pipe.bounds = bounds;
}

void RefDevice::Draw(Primitive primitive, int primitiveCount, const void* vertices, int stride) {
  Program* program = shader_.program;
  if (!program || !vertices || primitiveCount <= 0 || stride <= 0) return;
  const ProgramDesc& desc = program->Desc();
  const ScissorRect bounds = DrawBounds();
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return;

  // 1. The vertex program, once per vertex.
  ShadeVertices(desc, primitive, primitiveCount, vertices, stride);

  // 2. Assemble triangles: lists take three vertices each; strip triangle k takes k, k+1, k+2,
  //    the odd ones as k+1, k, k+2 so that every triangle keeps the strip's winding. Each is
  //    clipped, projected, culled and queued.
  const std::size_t queued = queue_.PrimitiveCount();
  for (int k = 0; k < primitiveCount; ++k) {
    std::size_t i0, i1, i2;
    if (primitive == Primitive::TriangleList) {
      i0 = std::size_t(3) * k, i1 = i0 + 1, i2 = i0 + 2;
    } else if (k % 2 == 0) {
      i0 = std::size_t(k), i1 = i0 + 1, i2 = i0 + 2;
    } else {
      i0 = std::size_t(k) + 1, i1 = std::size_t(k), i2 = std::size_t(k) + 2;
    }
    AddTriangle(vertices_[i0], vertices_[i1], vertices_[i2], desc.varyingCount, bounds);
  }
  if (queue_.PrimitiveCount() == queued) return;

  // 3. The pixel pipeline the queued primitives are shaded with when the queue runs.
  QueueDrawState(desc, bounds);
  if (queue_.PrimitiveCount() > kMaxQueued) RunQueue();
}

}  // namespace

Status CreateRefDevice(const DeviceDesc& desc, std::unique_ptr<Device>* out) {
  if (!out) return kErrInvalidCall;
  out->reset();
  if (desc.width < 1 || desc.height < 1 || desc.width > kMaxBackBufferSize || desc.height > kMaxBackBufferSize ||
      desc.threads < 0)
    return kErrInvalidCall;
  int threads = desc.threads > 0 ? desc.threads : WorkerPool::AvailableCores();
  *out = std::make_unique<RefDevice>(desc, std::max(threads, 1));
  return kOk;
}

DeviceCaps RefDeviceCaps(int adapterOrdinal) { return StandardCaps(adapterOrdinal, DeviceType::Reference); }

}  // namespace gfx
