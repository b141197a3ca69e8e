// The OpenGL device, on a desktop 3.3 core context or an OpenGL ES 3.0 / WebGL2 one. Frames are
// drawn straight into the window's back buffer, its rows flipped by the clip origin (so rows stay
// top-down as the reference device's, with one fill rule). Depth is cleared only for a frame that
// tests it; the frame's first depth-tested draw against depth cleared to 1 goes without the test
// (it passes everywhere), its depth written only when a second such draw comes, so a frame with one
// touches no depth at all. Where the window cannot take a frame as it is (no clip-origin control,
// no depth buffer, or a back buffer of another size than the window until the next reset), the
// frame goes to an offscreen framebuffer that Present blits to the window. States recorded through
// the device interface are applied at each draw, each call made only when the context does not hold
// its state already (gl_state_cache.h); linked programs are kept for the device's life. Textures
// keep their 0xAARRGGBB texels as BGRA bytes where the context has that order, else as RGBA bytes
// (turned on upload and read-back), row 0 at v = 0. What the context lacks of the desktop's (clip
// origin, polygon mode, BGRA) is read once (gl_api.h) and worked around as each is met.
#include "gfx/gl/gl_device.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/backend.h"
#include "gfx/gl/gl_api.h"
#include "gfx/gl/gl_state_cache.h"

namespace gfx {
namespace {

// `count` 0xAARRGGBB texels as the R, G, B, A bytes of GL_RGBA, alpha made opaque when `opaque`.
void ToRgbaBytes(const std::uint32_t* texels, std::size_t count, bool opaque, std::vector<std::uint8_t>* out) {
  out->resize(count * 4);
  std::uint8_t* bytes = out->data();
  for (std::size_t i = 0; i < count; ++i, bytes += 4) {
    const std::uint32_t t = texels[i];
    bytes[0] = std::uint8_t(t >> 16);
    bytes[1] = std::uint8_t(t >> 8);
    bytes[2] = std::uint8_t(t);
    bytes[3] = opaque ? 0xFF : std::uint8_t(t >> 24);
  }
}

// Turns texels read as GL_RGBA bytes in place into 0xFFRRGGBB.
void FromRgbaBytes(std::uint32_t* texels, std::size_t count) {
  auto* bytes = reinterpret_cast<const std::uint8_t*>(texels);
  for (std::size_t i = 0; i < count; ++i, bytes += 4) {
    texels[i] = 0xFF000000u | std::uint32_t(bytes[0]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[2];
  }
}

class GlTexture final : public Texture, public DeviceObject {
 public:
  GlTexture(std::shared_ptr<DeviceLife> life, std::shared_ptr<GlStateCache> state, int width, int height, int levels,
            Format format)
      : Texture(width, height, levels, format), DeviceObject(std::move(life)), state_(std::move(state)) {
    glGenTextures(1, &name_);
    state_->BindForEditing(name_);
    const GlFeatures& features = state_->Features();
    if (features.textureStorage) {
      // Every level in one allocation of the driver's: level by level, Mesa guesses the chain at
      // level 0 and may copy it all into a new one when the texture is first drawn.
      glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
    } else {
      for (int level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, LevelSize(width, level), LevelSize(height, level), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
      }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // Without a swizzle (WebGL2) the upload makes the texels opaque.
    if (format == Format::X8R8G8B8 && features.bgra) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  }
  ~GlTexture() override {
    if (!DeviceAlive()) return;
    glDeleteTextures(1, &name_);
    state_->Forget(name_);
  }

  Status UploadRows(int level, const Image& image, int firstRow, int rowCount) override {
    if (!FitsLevel(*this, level, image) || !HoldsRows(image, firstRow, rowCount)) return kErrInvalidCall;
    if (rowCount == 0) return kOk;
    state_->BindForEditing(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const std::uint32_t* rows = image.texels.data() + std::size_t(firstRow) * std::size_t(image.width);
    if (state_->Features().bgra) {
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, firstRow, image.width, rowCount, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      rows);
    } else {
      std::vector<std::uint8_t> rgba;
      ToRgbaBytes(rows, std::size_t(image.width) * std::size_t(rowCount), GetFormat() == Format::X8R8G8B8, &rgba);
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, firstRow, image.width, rowCount, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    return kOk;
  }

  GLuint Name() const { return name_; }

 private:
  std::shared_ptr<GlStateCache> state_;
  GLuint name_ = 0;
};

// A linked GL program, shared by the device's programs made from the same two sources: they are
// compiled once, and the driver builds one set of variants for all of them.
class LinkedProgram {
 public:
  LinkedProgram(std::shared_ptr<DeviceLife> life, GLuint name) : life_(std::move(life)), name_(name) {}
  ~LinkedProgram() {
    if (life_->alive) glDeleteProgram(name_);
  }
  LinkedProgram(const LinkedProgram&) = delete;
  LinkedProgram& operator=(const LinkedProgram&) = delete;
  GLuint Name() const { return name_; }

 private:
  std::shared_ptr<DeviceLife> life_;
  GLuint name_;
};

// Each draw loads all of the program's constants, so programs sharing a linked program never see
// each other's.
class GlProgram final : public Program, public DeviceObject {
 public:
  GlProgram(std::shared_ptr<DeviceLife> life, std::shared_ptr<GlStateCache> state, const ProgramDesc& desc,
            std::shared_ptr<const LinkedProgram> linked)
      : Program(desc), DeviceObject(std::move(life)), state_(std::move(state)), linked_(std::move(linked)),
        name_(linked_->Name()) {
    vertexConstants_ = glGetUniformLocation(name_, "vc");
    pixelConstants_ = glGetUniformLocation(name_, "pc");
    state_->UseProgram(name_);
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
      char sampler[4] = {'s', char('0' + stage), 0, 0};
      GLint location = glGetUniformLocation(name_, sampler);
      if (location >= 0) glUniform1i(location, stage);
    }
  }

  void Apply(const ShaderState& state) const {
    state_->UseProgram(name_);
    if (vertexConstants_ >= 0) glUniform4fv(vertexConstants_, kMaxConstants, &state.vertexConstants[0].x);
    if (pixelConstants_ >= 0) glUniform4fv(pixelConstants_, kMaxConstants, &state.pixelConstants[0].x);
  }

 private:
  std::shared_ptr<GlStateCache> state_;
  std::shared_ptr<const LinkedProgram> linked_;
  GLuint name_ = 0;
  GLint vertexConstants_ = -1;
  GLint pixelConstants_ = -1;
};

GLuint CompileShader(GLenum stage, const char* source, std::string* log) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    *log += text;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Fixed at build time, so a failure here is a programming error worth a clear line on stderr.
GLuint LinkProgram(const char* vertexSource, const char* pixelSource) {
  std::string log;
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, &log);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, pixelSource, &log);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char text[2048] = {};
      glGetProgramInfoLog(program, sizeof text, nullptr, text);
      log += text;
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program) std::fprintf(stderr, "wangtiles: GLSL program failed: %s\n", log.c_str());
  return program;
}

GLint GlFilter(Filter filter, Filter mip) {
  bool linear = filter == Filter::Linear;
  switch (mip) {
    case Filter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case Filter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case Filter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  return GL_NEAREST;
}

GLint GlAddress(AddressMode mode) { return mode == AddressMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

DeviceCaps GlCaps(int adapterOrdinal) {
  DeviceCaps caps = StandardCaps(adapterOrdinal, DeviceType::Hardware);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  caps.maxTextureWidth = caps.maxTextureHeight = maxSize;
  return caps;
}

class GlDevice final : public Device {
 public:
  // The surface's context is current and becomes the device's; `features` are the context's.
  GlDevice(Surface* surface, int adapter, const GlFeatures& features)
      : surface_(surface), features_(features), state_(std::make_shared<GlStateCache>(features)) {
    caps_ = GlCaps(adapter);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description_ = renderer ? renderer : "OpenGL";
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenSamplers(kMaxTextureStages, samplers_);
    // Bound for the device's life: its one vertex array and buffer, a sampler object a stage,
    // and the render states that never change.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    for (int stage = 0; stage < kMaxTextureStages; ++stage) glBindSampler(GLuint(stage), samplers_[stage]);
    // With y negated, a triangle the viewer sees clockwise is counter-clockwise in GL's window
    // coordinates: GL's front faces are our clockwise ones.
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The window takes frames as they are when its rows can be flipped by the clip origin and it
    // has a depth buffer of its own.
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    // (An ES context without a depth buffer answers with an error, leaving depthBits at 0.)
    while (glGetError() != GL_NO_ERROR) {
    }
    clipOrigin_ = features_.clipControl != ClipControlCall::None;
    windowTakesFrames_ = clipOrigin_ && depthBits >= 16;
  }

  ~GlDevice() override {
    DropOffscreen();
    glDeleteSamplers(kMaxTextureStages, samplers_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    MarkDead();
    surface_->DestroyGlContext();
  }

  Status Reset(int width, int height, bool vsync) override {
    if (width <= 0 || height <= 0) return kErrInvalidCall;
    width_ = width;
    height_ = height;
    surface_->SetSwapInterval(vsync ? 1 : 0);
    DropOffscreen();
    // Without the window's help every frame is drawn offscreen: that framebuffer must exist now.
    if (!windowTakesFrames_ && !MakeOffscreen()) return kErrResettingDevice;
    frameStarted_ = false;
    depthClearPending_ = false;
    owed_.pending = false;
    ResetStates();
    return kOk;
  }

  Status CreateTexture(int width, int height, int levels, Format format, std::unique_ptr<Texture>* out) override {
    out->reset();
    if (Failed(CheckTextureDesc(caps_, width, height, levels, format))) return kErrInvalidCall;
    *out = std::make_unique<GlTexture>(life_, state_, width, height, levels, format);
    return glGetError() == GL_OUT_OF_MEMORY ? (out->reset(), kErrOutOfMemory) : kOk;
  }

  Status CreateProgram(const ProgramDesc& desc, std::unique_ptr<Program>* out) override {
    out->reset();
    const char* vertexSource = features_.es ? desc.glslVertex.es : desc.glslVertex.core;
    const char* pixelSource = features_.es ? desc.glslPixel.es : desc.glslPixel.core;
    if (!vertexSource || !pixelSource) return kErrInvalidCall;
    std::shared_ptr<const LinkedProgram>& linked = linkedPrograms_[{vertexSource, pixelSource}];
    if (!linked) {
      GLuint name = LinkProgram(vertexSource, pixelSource);
      if (!name) return kErrFail;
      linked = std::make_shared<const LinkedProgram>(life_, name);
    }
    *out = std::make_unique<GlProgram>(life_, state_, desc, linked);
    return kOk;
  }

  void Clear(std::uint32_t argb, float depth) override {
    StartFrame();
    state_->Capability(GL_SCISSOR_TEST, false);
    state_->ColorMask(true);
    glClearColor(RedOf(argb) / 255.0f, GreenOf(argb) / 255.0f, BlueOf(argb) / 255.0f, AlphaOf(argb) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Depth is cleared when the first draw that tests it comes, if one does.
    depthClearPending_ = true;
    depthClearValue_ = depth;
    owed_.pending = false;
  }

  Status BeginScene() override {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    StartFrame();
    return kOk;
  }

  void EndScene() override { inScene_ = false; }

  Status Present() override {
    if (frameStarted_ && target_ == Target::Offscreen) {
      int drawableWidth = 0, drawableHeight = 0;
      surface_->DrawableSize(&drawableWidth, &drawableHeight);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      state_->Capability(GL_SCISSOR_TEST, false);
      // Row 0 is the top: flip it onto the window's bottom-up rows, scaled to the whole window.
      glBlitFramebuffer(0, 0, width_, height_, 0, drawableHeight, drawableWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    surface_->SwapBuffers();
    frameStarted_ = false;
    // Depth does not outlive the frame: a debt is dropped, and a next frame that tests depth
    // without clearing it finds it cleared.
    if (owed_.pending) {
      owed_.pending = false;
      depthClearPending_ = true;
      depthClearValue_ = 1.0f;
    }
    return kOk;
  }

  Status ReadBack(Image* out) override {
    StartFrame();
    *out = Image(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // An ES context reads in one byte order only: RGBA, turned below.
    const GLenum order = features_.bgra ? GL_BGRA : GL_RGBA;
    const GLenum type = features_.bgra ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
    if (target_ == Target::Offscreen) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
      glReadPixels(0, 0, width_, height_, order, type, out->texels.data());
    } else {
      // The window's rows come bottom-up.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, width_, height_, order, type, out->texels.data());
      for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(&out->at(0, top), &out->at(0, top) + width_, &out->at(0, bottom));
      }
    }
    if (!features_.bgra) FromRgbaBytes(out->texels.data(), out->texels.size());
    for (auto& texel : out->texels) texel |= 0xFF000000u;
    return kOk;
  }

  void Draw(Primitive primitive, int primitiveCount, const void* vertices, int stride) override {
    if (!shader_.program || primitiveCount <= 0 || !vertices) return;
    StartFrame();
    bool depthTest = render_.depthTest;
    if (depthTest && depthClearPending_) {
      if (depthClearValue_ >= 1.0f && !owed_.pending) {
        // Against depth cleared to 1 a less-or-equal test passes everywhere: this draw goes
        // without depth, and owes what it would write to a later draw that tests depth.
        depthTest = false;
        if (render_.depthWrite) Owe(primitive, primitiveCount, vertices, stride);
      } else {
        PayDepth();
      }
    }
    Submit(primitive, primitiveCount, vertices, stride, depthTest);
  }

 private:
  // A draw through the bound program and the current states; depth tested (and written) only
  // when `depthTest`.
  void Submit(Primitive primitive, int primitiveCount, const void* vertices, int stride, bool depthTest) {
    auto* program = static_cast<GlProgram*>(shader_.program);
    const VertexLayout layout = program->Desc().layout;
    int vertexCount = primitive == Primitive::TriangleStrip ? primitiveCount + 2 : primitiveCount * 3;
    GLenum mode = primitive == Primitive::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    // Without a polygon mode the edges are drawn as lines.
    const bool edgesAsLines = render_.fillMode == FillMode::Wireframe && features_.polygonMode == PolygonModeCall::None;
    ApplyRenderState(depthTest);
    program->Apply(shader_);
    ApplyTextures();
    const auto* data = static_cast<const std::uint8_t*>(vertices);
    if (edgesAsLines) {
      vertexCount = TriangleEdges(program->Desc(), primitive, primitiveCount, data, stride, &scratch_);
      data = scratch_.data();
      mode = GL_LINES;
    }
    if (layout == VertexLayout::ScreenTexColor && !features_.bgra) {
      // Without GL_BGRA colours the colour's blue and red bytes change places on the way.
      if (data != scratch_.data()) scratch_.assign(data, data + std::size_t(vertexCount) * std::size_t(stride));
      for (std::size_t v = 0, step = std::size_t(stride); v < std::size_t(vertexCount); ++v) {
        std::swap(scratch_[v * step + 16], scratch_[v * step + 18]);
      }
      data = scratch_.data();
    }
    if (vertexCount == 0) return;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * stride, data, GL_STREAM_DRAW);
    if (layout_ != std::pair(layout, stride)) {
      layout_ = std::pair(layout, stride);
      SetVertexLayout(layout, stride);
    }
    glDrawArrays(mode, 0, vertexCount);
  }

  // The edges of a draw's triangles as a line list in `out` (each triangle's three, as a polygon
  // mode of lines draws them), without the triangles the cull mode drops;
  // returns the number of vertices. A triangle's winding is read from its clip-space corners as
  // the program's CPU form places them (the same arithmetic as its GLSL): the sign of the
  // determinant of their (x, y, w), which holds also for triangles that cross w = 0.
  int TriangleEdges(const ProgramDesc& desc, Primitive primitive, int primitiveCount, const std::uint8_t* vertices,
                    int stride, std::vector<std::uint8_t>* out) const {
    const CullMode cull = render_.cullMode;
    out->clear();
    out->reserve(std::size_t(primitiveCount) * 6 * std::size_t(stride));
    for (int t = 0; t < primitiveCount; ++t) {
      int corner[3] = {3 * t, 3 * t + 1, 3 * t + 2};
      if (primitive == Primitive::TriangleStrip) {
        // Every other triangle of a strip turns its first two corners round, keeping the winding.
        corner[0] = t % 2 ? t + 1 : t;
        corner[1] = t % 2 ? t : t + 1;
        corner[2] = t + 2;
      }
      const std::uint8_t* at[3];
      for (int i = 0; i < 3; ++i) at[i] = vertices + std::size_t(corner[i]) * std::size_t(stride);
      if (cull != CullMode::None && desc.cpuVertex) {
        glm::vec4 p[3];
        for (int i = 0; i < 3; ++i) {
          CpuVertexOut vertexOut;
          desc.cpuVertex(at[i], shader_.vertexConstants, vertexOut);
          p[i] = vertexOut.position;
        }
        const float det = p[0].x * (p[1].y * p[2].w - p[2].y * p[1].w) - p[1].x * (p[0].y * p[2].w - p[2].y * p[0].w) +
                          p[2].x * (p[0].y * p[1].w - p[1].y * p[0].w);
        // Positive: counter-clockwise as the viewer sees it (y up). GL counts a triangle of no
        // area among the back faces, our counter-clockwise ones.
        const bool counterClockwise = det >= 0.0f;
        if (counterClockwise == (cull == CullMode::CounterClockwise)) continue;
      }
      // Edges c-a, a-b, b-c: Mesa's polygon mode draws them so, and the pixel where two edges
      // meet takes the colour of the later one.
      for (int i = 2; i < 5; ++i) {
        out->insert(out->end(), at[i % 3], at[i % 3] + stride);
        out->insert(out->end(), at[(i + 1) % 3], at[(i + 1) % 3] + stride);
      }
    }
    return int(out->size() / std::size_t(stride));
  }

  // Keeps what a draw made without its depth test needs to write its depth later.
  void Owe(Primitive primitive, int primitiveCount, const void* vertices, int stride) {
    int vertexCount = primitive == Primitive::TriangleStrip ? primitiveCount + 2 : primitiveCount * 3;
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    owed_.vertices.assign(bytes, bytes + std::size_t(vertexCount) * std::size_t(stride));
    owed_.primitive = primitive;
    owed_.primitiveCount = primitiveCount;
    owed_.stride = stride;
    owed_.shader = shader_;
    owed_.render = render_;
    owed_.pending = true;
  }

  // Clears the depth the frame asked for, then writes the owed draw's depth (colour untouched).
  void PayDepth() {
    state_->Capability(GL_SCISSOR_TEST, false);
    state_->DepthMask(true);
    ClearDepth(features_, depthClearValue_);
    glClear(GL_DEPTH_BUFFER_BIT);
    depthClearPending_ = false;
    if (!owed_.pending) return;
    owed_.pending = false;
    ShaderState shader = shader_;
    RenderState render = render_;
    shader_ = owed_.shader;
    render_ = owed_.render;
    state_->ColorMask(false);
    Submit(owed_.primitive, owed_.primitiveCount, owed_.vertices.data(), owed_.stride, true);
    state_->ColorMask(true);
    shader_ = shader;
    render_ = render;
  }

  // The first call of a frame picks where it is drawn: the window when it takes the frame as it
  // is at the back buffer's size, else the offscreen framebuffer.
  void StartFrame() {
    if (frameStarted_) return;
    frameStarted_ = true;
    int drawableWidth = 0, drawableHeight = 0;
    surface_->DrawableSize(&drawableWidth, &drawableHeight);
    bool toWindow = windowTakesFrames_ && drawableWidth == width_ && drawableHeight == height_;
    if (!toWindow && !framebuffer_ && !MakeOffscreen()) toWindow = windowTakesFrames_;
    target_ = toWindow ? Target::Window : Target::Offscreen;
    glBindFramebuffer(GL_FRAMEBUFFER, toWindow ? 0 : framebuffer_);
    // The programs put row 0 at the bottom of clip space (y negated); the window's rows run
    // bottom-up, so its clip origin is the upper left, the framebuffer's the lower left.
    if (clipOrigin_) ClipControl(features_, toWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT);
    glViewport(0, 0, width_, height_);
  }

  // The offscreen framebuffer at the back buffer's size (colour RGBA8, depth 24); false when the
  // driver cannot make it complete.
  bool MakeOffscreen() {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    state_->BindForEditing(colorBuffer_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorBuffer_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) DropOffscreen();
    return complete;
  }

  void DropOffscreen() {
    if (!framebuffer_) return;
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteTextures(1, &colorBuffer_);
    state_->Forget(colorBuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
  }

  void ApplyRenderState(bool depthTest) {
    const RenderState& rs = render_;
    if (features_.polygonMode != PolygonModeCall::None) {
      state_->PolygonMode(rs.fillMode == FillMode::Wireframe ? GL_LINE : GL_FILL);
    }
    state_->Capability(GL_CULL_FACE, rs.cullMode != CullMode::None);
    if (rs.cullMode != CullMode::None) state_->CullFace(rs.cullMode == CullMode::CounterClockwise ? GL_BACK : GL_FRONT);
    state_->Capability(GL_DEPTH_TEST, depthTest);
    state_->DepthMask(rs.depthWrite);
    state_->Capability(GL_BLEND, rs.alphaBlend);
    state_->Capability(GL_SCISSOR_TEST, rs.scissorTest);
    if (rs.scissorTest) {
      // Scissor rectangles are in window coordinates, whose rows run bottom-up in the window.
      const ScissorRect& r = rs.scissor;
      int bottom = target_ == Target::Window ? height_ - r.bottom : r.top;
      state_->Scissor(r.left, bottom, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
  }

  void ApplyTextures() {
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
      auto* texture = static_cast<GlTexture*>(shader_.textures[stage]);
      state_->BindTexture(stage, texture ? texture->Name() : 0);
      const SamplerState& s = shader_.samplers[stage];
      state_->Sampler(stage, samplers_[stage], s, GlFilter(s.minFilter, s.mipFilter),
                      s.magFilter == Filter::Linear ? GL_LINEAR : GL_NEAREST, GlAddress(s.addressU),
                      GlAddress(s.addressV));
    }
  }

  void SetVertexLayout(VertexLayout layout, int stride) const {
    for (GLuint i = 0; i < 3; ++i) glDisableVertexAttribArray(i);
    auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    switch (layout) {
      case VertexLayout::PositionTex:
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(12));
        break;
      case VertexLayout::ScreenTexColor:
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(8));
        glEnableVertexAttribArray(2);
        // 0xAARRGGBB in memory is B, G, R, A: GL_BGRA reads it as (r, g, b, a); without it the
        // bytes come already turned (Submit).
        glVertexAttribPointer(2, features_.bgra ? GL_BGRA : 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(16));
        break;
    }
  }

  enum class Target : std::uint8_t { Window, Offscreen };

  Surface* surface_;  // holds the device's context
  GlFeatures features_;
  GLuint vertexArray_ = 0, vertexBuffer_ = 0;
  GLuint samplers_[kMaxTextureStages] = {};
  std::shared_ptr<GlStateCache> state_;
  std::vector<std::uint8_t> scratch_;  // a draw's vertices as changed for the context (edges, colours)
  std::optional<std::pair<VertexLayout, int>> layout_;  // the vertex attributes' layout and stride set
  // Every program linked on the device, by its vertex and pixel sources, kept for the device's
  // life: a program made again (a sprite on every reset) finds its linked program.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<const LinkedProgram>> linkedPrograms_;
  bool clipOrigin_ = false;         // the clip origin can be set
  bool windowTakesFrames_ = false;  // and the window has a depth buffer
  GLuint framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;  // offscreen, made when needed
  bool frameStarted_ = false;       // since the last Present (or reset)
  Target target_ = Target::Window;  // where the current frame is drawn
  bool depthClearPending_ = false;
  float depthClearValue_ = 1.0f;
  // A draw made without its depth test against depth cleared to 1, whose depth is written when
  // a later draw of the frame tests depth (never, in a frame with one depth-tested draw).
  struct OwedDepth {
    bool pending = false;
    Primitive primitive = Primitive::TriangleList;
    int primitiveCount = 0, stride = 0;
    std::vector<std::uint8_t> vertices;
    ShaderState shader;
    RenderState render;
  } owed_;
  bool inScene_ = false;
};

// Makes the surface's context current (desktop 3.3 core, or OpenGL ES 3.0 / WebGL2); false (no
// context left) when it cannot. `features` are the context's.
bool MakeContext(Surface* surface, GlFeatures* features) {
  if (!surface || !surface->CreateGlContext()) return false;
  *features = ReadGlFeatures();
  if (features->version < (features->es ? 30 : 33)) {
    surface->DestroyGlContext();
    return false;
  }
  return true;
}

}  // namespace

Status CreateGlDevice(const DeviceDesc& desc, std::unique_ptr<Device>* out) {
  out->reset();
  GlFeatures features;
  if (!MakeContext(desc.surface, &features)) return kErrCreatingDevice;
  auto device = std::make_unique<GlDevice>(desc.surface, desc.adapterOrdinal, features);
  Status status = device->Reset(desc.width, desc.height, desc.vsync);
  if (Failed(status)) return kErrCreatingDevice;
  *out = std::move(device);
  return kOk;
}

Status ProbeGlDevice(const DeviceDesc& desc, DeviceCaps* caps) {
  GlFeatures features;
  if (!MakeContext(desc.surface, &features)) return kErrNoCompatibleDevice;
  *caps = GlCaps(desc.adapterOrdinal);
  desc.surface->DestroyGlContext();
  return kOk;
}

}  // namespace gfx
