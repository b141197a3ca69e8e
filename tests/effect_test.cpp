// Effects make their first technique's programs when they are created and another technique's
// when a pass of it first begins: a device that cannot make the first fails the creation, one
// that cannot make a later one fails that pass, which then draws nothing.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/effect.h"
#include "tests/reference_device.h"
#include "tests/oracles/pixel_programs.h"

namespace {

void WhiteVertex(const void* vertex, const glm::vec4*, gfx::CpuVertexOut& out) {
  const float* v = static_cast<const float*>(vertex);
  out.position = {v[0], v[1], v[2], 1.0f};
}
glm::vec4 WhitePixel(const float*, const glm::vec4*, const gfx::CpuSampler*) { return glm::vec4(1.0f); }

// A technique whose program the reference device makes, and one it refuses (no CPU programs).
gfx::EffectTechniqueDesc Technique(const char* name, bool makeable) {
  gfx::EffectPassDesc pass;
  pass.program.layout = gfx::VertexLayout::PositionTex;
  if (makeable) {
    pass.program.cpuVertex = WhiteVertex;
    pass.program.cpuPixel = oracle::PerPixel<WhitePixel>;
  }
  return {name, {pass}};
}

constexpr float kQuad[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

// The centre pixel after a frame drawn through `technique`; the pass's status in *passStatus.
std::uint32_t DrawThrough(gfx::Device& device, gfx::Effect& effect, const char* technique, gfx::Status* passStatus) {
  device.Clear(0xFF000000u, 1.0f);
  device.BeginScene();
  EXPECT_EQ(effect.SetTechnique(technique), gfx::kOk);
  unsigned passes = 0;
  effect.Begin(&passes, 0);
  *passStatus = effect.BeginPass(0);
  gfx::RenderState state;
  state.cullMode = gfx::CullMode::None;
  device.SetRenderState(state);
  device.Draw(gfx::Primitive::TriangleStrip, 2, kQuad, 20);
  effect.EndPass();
  effect.End();
  device.EndScene();
  gfx::Image frame;
  device.ReadBack(&frame);
  return frame.at(frame.width / 2, frame.height / 2);
}

TEST(Effect, LaterTechniquesAreMadeWhenFirstUsed) {
  std::unique_ptr<gfx::Device> device = MakeReferenceDevice(16, 16);
  ASSERT_NE(device, nullptr);
  {
    gfx::EffectDesc desc;
    desc.techniques = {Technique("First", true), Technique("Broken", false), Technique("Later", true)};
    std::unique_ptr<gfx::Effect> effect;
    ASSERT_EQ(gfx::Effect::Create(*device, desc, &effect), gfx::kOk);
    EXPECT_EQ(device->LiveObjectCount(), 1) << "only the first technique's program is made at creation";

    gfx::Status status = gfx::kOk;
    EXPECT_EQ(DrawThrough(*device, *effect, "Later", &status), 0xFFFFFFFFu);
    EXPECT_EQ(status, gfx::kOk);
    EXPECT_EQ(device->LiveObjectCount(), 2);
    EXPECT_EQ(DrawThrough(*device, *effect, "Broken", &status), 0xFF000000u) << "a pass without a program draws nothing";
    EXPECT_EQ(status, gfx::kErrInvalidCall);
    EXPECT_EQ(DrawThrough(*device, *effect, "First", &status), 0xFFFFFFFFu);
    EXPECT_EQ(status, gfx::kOk);
    EXPECT_EQ(device->LiveObjectCount(), 2);
  }
  {
    gfx::EffectDesc desc;
    desc.techniques = {Technique("Broken", false), Technique("Later", true)};
    std::unique_ptr<gfx::Effect> effect;
    EXPECT_EQ(gfx::Effect::Create(*device, desc, &effect), gfx::kErrInvalidCall);
    EXPECT_EQ(effect, nullptr);
  }
  EXPECT_EQ(device->LiveObjectCount(), 0);
}

}  // namespace
