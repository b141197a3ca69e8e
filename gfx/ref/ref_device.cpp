// The CPU reference device: every draw runs the bound program's C++ vertex and pixel functions
// through clipping, projection, culling and rasterization into an in-memory colour and depth
// buffer, rows spread over a persistent worker pool. Presents through the SDL window surface
// when it has a window; it never touches OpenGL.
#include "gfx/ref/ref_device.h"

#include <algorithm>
#include <thread>
#include <vector>
#include "gfx/cpu_sampler.h"
#include "gfx/ref/clipper.h"
#include "gfx/ref/rasterizer.h"
#include "gfx/ref/window_present.h"
#include "gfx/ref/worker_pool.h"

namespace gfx {
namespace {

constexpr int kMaxBackBufferSize = 8192;
constexpr int kBandRows = 8;                 // rows per job handed to a worker
constexpr std::int64_t kInlinePixels = 8192; // draws touching fewer pixels stay on the caller

// A texture in memory: one image per mip level, level 0 the full size.
class RefTexture final : public Texture {
 public:
  RefTexture(std::shared_ptr<DeviceLife> life, int width, int height, int levels, Format format)
      : Texture(std::move(life), width, height, levels, format) {
    for (int i = 0; i < levels; ++i) images_.emplace_back(LevelSize(width, i), LevelSize(height, i));
  }

  Status Upload(int level, const Image& image) override {
    if (!FitsLevel(level, image)) return kErrInvalidCall;
    Image& dst = images_[std::size_t(level)];
    dst.texels = image.texels;
    // A texture without alpha reads as opaque.
    if (GetFormat() == Format::X8R8G8B8)
      for (std::uint32_t& t : dst.texels) t |= 0xFF000000u;
    return kOk;
  }

  const Image& Level0() const { return images_[0]; }

 private:
  std::vector<Image> images_;
};

class RefDevice final : public Device {
 public:
  RefDevice(const DeviceDesc& desc, int threads) : window_(desc.window), pool_(threads) {
    caps_ = RefDeviceCaps(desc.adapterOrdinal);
    description_ = "Reference rasterizer";
    if (window_) PrepareWindowSurface();
    Reset(desc.width, desc.height, desc.vsync);
  }
  ~RefDevice() override { MarkDead(); }

  Status Reset(int width, int height, bool /*vsync: the window surface has no vertical sync*/) override {
    if (width < 1 || height < 1 || width > kMaxBackBufferSize || height > kMaxBackBufferSize)
      return kErrInvalidCall;
    width_ = width;
    height_ = height;
    colour_ = Image(width, height, 0);
    depth_.assign(std::size_t(width) * std::size_t(height), 1.0f);
    inScene_ = false;
    ResetStates();
    return kOk;
  }

  Status CreateTexture(int width, int height, int levels, Format format, std::unique_ptr<Texture>* out) override {
    if (!out) return kErrInvalidCall;
    out->reset();
    if (Failed(CheckTextureDesc(caps_, width, height, levels, format))) return kErrInvalidCall;
    *out = std::make_unique<RefTexture>(life_, width, height, levels, format);
    return kOk;
  }

  Status CreateProgram(const ProgramDesc& desc, std::unique_ptr<Program>* out) override {
    if (!out) return kErrInvalidCall;
    out->reset();
    if (!desc.cpuVertex || !desc.cpuPixel || desc.varyingCount < 0 || desc.varyingCount > kMaxVaryings)
      return kErrInvalidCall;
    *out = std::make_unique<Program>(life_, desc);
    return kOk;
  }

  void Clear(std::uint32_t argb, float depth) override {
    std::fill(colour_.texels.begin(), colour_.texels.end(), argb);
    std::fill(depth_.begin(), depth_.end(), depth > 0.0f ? std::min(depth, 1.0f) : 0.0f);
  }

  Status BeginScene() override {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
  }
  void EndScene() override { inScene_ = false; }

  Status Present() override { return window_ ? PresentToWindowSurface(window_, colour_) : kOk; }

  Status ReadBack(Image* out) override {
    if (!out) return kErrInvalidCall;
    *out = colour_;
    for (std::uint32_t& t : out->texels) t |= 0xFF000000u;
    return kOk;
  }

  void Draw(Primitive primitive, int primitiveCount, const void* vertices, int stride) override;

 private:
  // Clips, projects and culls one triangle and queues what is left to rasterize.
  void AddTriangle(const CpuVertexOut& a, const CpuVertexOut& b, const CpuVertexOut& c, int varyingCount,
                   const ScissorRect& bounds);

  struct Line {
    ScreenVertex a, b;
  };

  SDL_Window* window_;
  WorkerPool pool_;
  bool inScene_ = false;
  Image colour_;
  std::vector<float> depth_;
  // Per-draw scratch, kept to avoid allocating on every draw.
  std::vector<CpuVertexOut> vertices_;
  std::vector<TriangleSetup> triangles_;
  std::vector<Line> lines_;
};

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
      if (SetupTriangle(screen[0], screen[i], screen[i + 1], render_.cullMode, bounds, &setup))
        triangles_.push_back(setup);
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
    lines_.push_back({ToScreen(p, varyingCount, width_, height_), ToScreen(q, varyingCount, width_, height_)});
  }
}

void RefDevice::Draw(Primitive primitive, int primitiveCount, const void* vertices, int stride) {
  Program* program = shader_.program;
  if (!program || !vertices || primitiveCount <= 0 || stride <= 0) return;
  const ProgramDesc& desc = program->Desc();

  // The pixels this draw may write: the back buffer, narrowed by the scissor.
  ScissorRect bounds{0, 0, width_, height_};
  if (render_.scissorTest) {
    bounds.left = std::max(bounds.left, render_.scissor.left);
    bounds.top = std::max(bounds.top, render_.scissor.top);
    bounds.right = std::min(bounds.right, render_.scissor.right);
    bounds.bottom = std::min(bounds.bottom, render_.scissor.bottom);
  }
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return;

  // 1. The vertex program, once per vertex.
  const std::int64_t vertexCount =
      primitive == Primitive::TriangleList ? 3 * std::int64_t(primitiveCount) : std::int64_t(primitiveCount) + 2;
  vertices_.resize(std::size_t(vertexCount));
  const auto* bytes = static_cast<const unsigned char*>(vertices);
  for (std::int64_t i = 0; i < vertexCount; ++i) {
    vertices_[std::size_t(i)] = CpuVertexOut{};
    desc.cpuVertex(bytes + i * stride, shader_.vertexConstants, vertices_[std::size_t(i)]);
  }

  // 2. Assemble triangles: lists take three vertices each; strip triangle k takes k, k+1, k+2,
  //    the odd ones as k+1, k, k+2 so that every triangle keeps the strip's winding.
  triangles_.clear();
  lines_.clear();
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
  if (triangles_.empty() && lines_.empty()) return;

  // 3. Samplers over the bound textures' full-resolution level.
  CpuSampler samplers[kMaxTextureStages];
  for (int stage = 0; stage < kMaxTextureStages; ++stage) {
    const auto* texture = dynamic_cast<const RefTexture*>(shader_.textures[stage]);
    samplers[stage].image = texture ? &texture->Level0() : nullptr;
    samplers[stage].state = shader_.samplers[stage];
  }
  PixelPipeline pipe;
  pipe.program = desc.cpuPixel;
  pipe.constants = shader_.pixelConstants;
  pipe.samplers = samplers;
  pipe.varyingCount = desc.varyingCount;
  pipe.depthTest = render_.depthTest;
  pipe.depthWrite = render_.depthWrite;
  pipe.alphaBlend = render_.alphaBlend;
  pipe.bounds = bounds;
  RenderTarget target{colour_.texels.data(), depth_.data(), width_, height_};

  // 4. Rasterize in bands of rows: each band draws every primitive in order, so the result is
  //    the same as drawing them one after another, whichever thread takes which band.
  auto drawRows = [&](int rowBegin, int rowEnd) {
    for (const TriangleSetup& t : triangles_) RasterizeTriangle(t, pipe, target, rowBegin, rowEnd);
    for (const Line& line : lines_) RasterizeLine(line.a, line.b, pipe, target, rowBegin, rowEnd);
  };
  std::int64_t pixels = 0;
  for (const TriangleSetup& t : triangles_)
    pixels += std::int64_t(t.maxX - t.minX + 1) * std::int64_t(t.maxY - t.minY + 1);
  if (pool_.Threads() == 1 || (lines_.empty() && pixels < kInlinePixels)) {
    drawRows(bounds.top, bounds.bottom);
    return;
  }
  const int bands = (bounds.bottom - bounds.top + kBandRows - 1) / kBandRows;
  pool_.ForEach(bands, [&](int band) {
    int rowBegin = bounds.top + band * kBandRows;
    drawRows(rowBegin, std::min(rowBegin + kBandRows, bounds.bottom));
  });
}

}  // namespace

Status CreateRefDevice(const DeviceDesc& desc, std::unique_ptr<Device>* out) {
  if (!out) return kErrInvalidCall;
  out->reset();
  if (desc.width < 1 || desc.height < 1 || desc.width > kMaxBackBufferSize || desc.height > kMaxBackBufferSize ||
      desc.threads < 0)
    return kErrInvalidCall;
  int threads = desc.threads > 0 ? desc.threads : int(std::thread::hardware_concurrency());
  *out = std::make_unique<RefDevice>(desc, std::max(threads, 1));
  return kOk;
}

DeviceCaps RefDeviceCaps(int adapterOrdinal) { return StandardCaps(adapterOrdinal, DeviceType::Reference); }

}  // namespace gfx
