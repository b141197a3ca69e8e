// Programs made from the same sources on the OpenGL device share one linked program: each still
// draws with its own constants, each counts as a live object, and one made after all the others
// are released draws as well. Needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <memory>

#include "gfx/device.h"
#include "tests/test_devices.h"

namespace {

constexpr int kWidth = 32, kHeight = 16;

const gfx::ProgramDesc& kFlat = FlatColourProgram();

// The left half drawn through `left` in red, then the right half through `right` in green; the
// middle of each half as read back.
void DrawHalves(gfx::Device& device, gfx::Program* left, gfx::Program* right, std::uint32_t* leftColor,
                std::uint32_t* rightColor) {
  const float leftQuad[4][5] = {{-1, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {-1, -1, 0, 0, 0}, {0, -1, 0, 0, 0}};
  const float rightQuad[4][5] = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, -1, 0, 0, 0}, {1, -1, 0, 0, 0}};
  const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
  gfx::RenderState state;
  state.cullMode = gfx::CullMode::None;
  state.depthTest = false;
  device.SetRenderState(state);
  device.Clear(0xFF000000u, 1.0f);
  ASSERT_EQ(device.BeginScene(), gfx::kOk);
  device.SetProgram(left);
  device.SetPixelConstants(0, &red, 1);
  device.Draw(gfx::Primitive::TriangleStrip, 2, leftQuad, 20);
  device.SetProgram(right);
  device.SetPixelConstants(0, &green, 1);
  device.Draw(gfx::Primitive::TriangleStrip, 2, rightQuad, 20);
  device.EndScene();
  device.SetProgram(nullptr);
  gfx::Image frame;
  ASSERT_EQ(device.ReadBack(&frame), gfx::kOk);
  *leftColor = frame.at(kWidth / 4, kHeight / 2);
  *rightColor = frame.at(3 * kWidth / 4, kHeight / 2);
  device.Present();
}

TEST(SharedProgram, EachProgramOfTheSameSourcesKeepsItsConstantsAndItsLife) {
  OpenGlDevice gl(kWidth, kHeight);
  if (!gl.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  gfx::Device& device = *gl.device;
  const int live = device.LiveObjectCount();

  std::unique_ptr<gfx::Program> first, second;
  ASSERT_EQ(device.CreateProgram(kFlat, &first), gfx::kOk);
  ASSERT_EQ(device.CreateProgram(kFlat, &second), gfx::kOk);
  EXPECT_EQ(device.LiveObjectCount(), live + 2);
  std::uint32_t left = 0, right = 0;
  DrawHalves(device, first.get(), second.get(), &left, &right);
  EXPECT_EQ(left, 0xFFFF0000u);
  EXPECT_EQ(right, 0xFF00FF00u);

  // The first goes; the second still draws, with either constant.
  first.reset();
  EXPECT_EQ(device.LiveObjectCount(), live + 1);
  DrawHalves(device, second.get(), second.get(), &left, &right);
  EXPECT_EQ(left, 0xFFFF0000u);
  EXPECT_EQ(right, 0xFF00FF00u);

  // All gone, then a new one: linked again, and drawing.
  second.reset();
  EXPECT_EQ(device.LiveObjectCount(), live);
  ASSERT_EQ(device.CreateProgram(kFlat, &first), gfx::kOk);
  DrawHalves(device, first.get(), first.get(), &left, &right);
  EXPECT_EQ(left, 0xFFFF0000u);
  EXPECT_EQ(right, 0xFF00FF00u);
  first.reset();
  EXPECT_EQ(gfx::ReleaseDevice(gl.device), gfx::kOk);
}

}  // namespace
