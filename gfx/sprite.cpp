// The sprite batch: queues screen-space quads as triangle-list vertices, draws each run of quads
// that share a texture with one call, with blending on and depth off, and puts back the device
// states it found. Relies on the device interface only; it does no sorting that would reorder quads.
#include "gfx/sprite.h"

#include <cstring>
#include "image/cpu_sampler.h"
#include "gfx/sprite_span_program.h"
#include "gfx_glsl.h"

namespace gfx {
namespace {

// One vertex of VertexLayout::ScreenTexColor.
struct SpriteVertex {
  float x, y, u, v;
  std::uint32_t argb;
};
static_assert(sizeof(SpriteVertex) == 20, "the sprite vertex must match VertexLayout::ScreenTexColor");

// Quads queued before the first flush of a batch without growing the vertex buffer again.
constexpr std::size_t kReservedQuads = 1024;

// vc[0] = (2 / width, -2 / height, -1, 1): pixels to clip space, y flipped, depth 0.
void SpriteVertexProgram(const void* vertex, const glm::vec4* constants, CpuVertexOut& out) {
  SpriteVertex v;
  std::memcpy(&v, vertex, sizeof v);
  const glm::vec4& c = constants[0];
  out.position = {v.x * c.x + c.z, v.y * c.y + c.w, 0.0f, 1.0f};
  glm::vec4 colour = UnpackTexel(v.argb);
  out.varyings[0] = v.u;
  out.varyings[1] = v.v;
  out.varyings[2] = colour.r;
  out.varyings[3] = colour.g;
  out.varyings[4] = colour.b;
  out.varyings[5] = colour.a;
}

}  // namespace

struct Sprite::Impl {
  struct Run {
    Texture* texture;
    int firstVertex;
    int vertexCount;
  };

  Device* device = nullptr;
  std::unique_ptr<Program> program;
  std::unique_ptr<Texture> white;
  std::vector<SpriteVertex> vertices;
  std::vector<Run> runs;
  bool inBatch = false;
  ShaderState savedShader;
  RenderState savedRender;
  bool scissorOn = false;
  ScissorRect scissor;
  Texture* solidTexture = nullptr;  // where solid rectangles read white, when not `white`
  float solidU = 0, solidV = 0;

  void SaveStates() {
    savedShader = device->GetShaderState();
    savedRender = device->GetRenderState();
  }
  void RestoreStates() {
    device->SetShaderState(savedShader);
    device->SetRenderState(savedRender);
  }
  void DrawQueued();
};

Sprite::Sprite(Device& device) : impl_(std::make_unique<Impl>()) { impl_->device = &device; }
Sprite::~Sprite() = default;

Status Sprite::Create(Device& device, std::unique_ptr<Sprite>* out) {
  out->reset();
  std::unique_ptr<Sprite> sprite(new Sprite(device));
  Impl& s = *sprite->impl_;
  const ProgramDesc desc{.layout = VertexLayout::ScreenTexColor,
                        .glslVertex = kSpriteVertGlsl,
                        .glslPixel = kSpriteFragGlsl,
                        .cpuVertex = SpriteVertexProgram,
                        .cpuPixel = SpritePixelSpan,
                        .varyingCount = 6};
  if (Status st = device.CreateProgram(desc, &s.program); Failed(st)) return st;
  if (Status st = device.CreateTexture(1, 1, 1, Format::A8R8G8B8, &s.white); Failed(st)) return st;
  if (Status st = s.white->Upload(0, Image(1, 1, 0xFFFFFFFFu)); Failed(st)) return st;
  s.vertices.reserve(kReservedQuads * 6);
  s.runs.reserve(64);
  *out = std::move(sprite);
  return kOk;
}

void Sprite::Begin() {
  if (impl_->inBatch) return;
  impl_->SaveStates();
  impl_->inBatch = true;
}

void Sprite::Draw(Texture* texture, const RectF& screen, const RectF& uv, std::uint32_t argb) {
  Impl& s = *impl_;
  RectF reads = uv;
  if (!texture && s.solidTexture) {
    texture = s.solidTexture;
    reads = {s.solidU, s.solidV, s.solidU, s.solidV};
  }
  if (!texture) texture = s.white.get();
  // Two triangles sharing the diagonal from top right to bottom left; the shared corners are the
  // same floats in both, so the rasterizer's fill rule gives every covered pixel exactly once.
  const SpriteVertex tl{screen.left, screen.top, reads.left, reads.top, argb};
  const SpriteVertex tr{screen.right, screen.top, reads.right, reads.top, argb};
  const SpriteVertex bl{screen.left, screen.bottom, reads.left, reads.bottom, argb};
  const SpriteVertex br{screen.right, screen.bottom, reads.right, reads.bottom, argb};
  int first = int(s.vertices.size());
  s.vertices.insert(s.vertices.end(), {tl, tr, bl, tr, br, bl});
  if (!s.runs.empty() && s.runs.back().texture == texture) {
    s.runs.back().vertexCount += 6;
  } else {
    s.runs.push_back({texture, first, 6});
  }
}

void Sprite::Impl::DrawQueued() {
  if (vertices.empty()) return;
  RenderState state;
  state.fillMode = FillMode::Solid;  // text and GUI stay solid when the scene is in wireframe
  state.cullMode = CullMode::None;
  state.depthTest = false;
  state.depthWrite = false;
  state.alphaBlend = true;
  state.scissorTest = scissorOn;
  state.scissor = scissor;
  device->SetRenderState(state);

  const float w = float(device->BackBufferWidth());
  const float h = float(device->BackBufferHeight());
  const glm::vec4 toClip{w > 0 ? 2.0f / w : 0.0f, h > 0 ? -2.0f / h : 0.0f, -1.0f, 1.0f};
  device->SetProgram(program.get());
  device->SetVertexConstants(0, &toClip, 1);
  SamplerState sampler;
  sampler.minFilter = Filter::Point;
  sampler.magFilter = Filter::Point;
  sampler.mipFilter = Filter::None;
  sampler.addressU = AddressMode::Clamp;
  sampler.addressV = AddressMode::Clamp;
  device->SetSamplerState(0, sampler);
  for (const Run& run : runs) {
    device->SetTexture(0, run.texture);
    device->Draw(Primitive::TriangleList, run.vertexCount / 3, vertices.data() + run.firstVertex,
                 int(sizeof(SpriteVertex)));
  }
  vertices.clear();  // keeps the capacity: no allocation in later frames
  runs.clear();
}

void Sprite::Flush() {
  Impl& s = *impl_;
  if (s.vertices.empty()) return;
  // Outside a batch the flush saves and restores the states itself.
  if (!s.inBatch) s.SaveStates();
  s.DrawQueued();
  s.RestoreStates();
}

void Sprite::SetScissor(const ScissorRect* rect) {
  Impl& s = *impl_;
  bool on = rect != nullptr;
  ScissorRect r = rect ? *rect : ScissorRect{};
  bool same = on == s.scissorOn && (!on || (r.left == s.scissor.left && r.top == s.scissor.top &&
                                            r.right == s.scissor.right && r.bottom == s.scissor.bottom));
  if (same) return;
  Flush();  // what was queued keeps the scissor it was queued under
  s.scissorOn = on;
  s.scissor = r;
}

void Sprite::SetSolidTexel(Texture* texture, float u, float v) {
  Impl& s = *impl_;
  s.solidTexture = texture;
  s.solidU = u;
  s.solidV = v;
}

void Sprite::End() {
  Impl& s = *impl_;
  s.solidTexture = nullptr;  // lent for one batch: the texture may go with its device
  if (!s.inBatch) {
    Flush();
    return;
  }
  s.DrawQueued();
  s.RestoreStates();
  s.inBatch = false;
}

}  // namespace gfx
