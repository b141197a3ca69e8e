// A frame's depth clear holds for its draws that test depth, however late the first of them
// comes, and each sees the depth the earlier ones wrote (the OpenGL device clears depth only
// when such a draw comes, and draws the first against depth cleared to 1 without its test,
// writing its depth when a second comes): on the OpenGL device drawing into its window and
// through its offscreen framebuffer, and on the reference device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/device.h"
#include "tests/test_devices.h"

namespace {

constexpr int kWidth = 64, kHeight = 32;
constexpr std::uint32_t kClearColor = 0xFF0000FFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u;

// Flat quads in clip space at a depth of the device's 0..1 range: the whole target, or its left half.
struct Quad {
  float vertices[4][5];
};
Quad FullQuad(float z) { return {{{-1, 1, z, 0, 0}, {1, 1, z, 1, 0}, {-1, -1, z, 0, 1}, {1, -1, z, 1, 1}}}; }
Quad LeftQuad(float z) { return {{{-1, 1, z, 0, 0}, {0, 1, z, 1, 0}, {-1, -1, z, 0, 1}, {0, -1, z, 1, 1}}}; }

// One step of a case: a clear, a draw, or the end of a frame.
struct Step {
  enum Kind { Clear, Draw, Present } kind;
  float depth = 1.0f;              // Clear: the depth; Draw: the quad's
  bool leftHalf = false;           // Draw: the left half only
  std::uint32_t color = 0;         // Draw
  bool depthTest = true;           // Draw
  bool depthWrite = true;          // Draw
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::uint32_t left, right;  // what the last frame shows at the middle of each half
};

const Case kCases[] = {
    {"an earlier frame's depth hides nothing after a clear",
     {{Step::Clear}, {Step::Draw, 0.2f, true, kRed}, {Step::Present},
      {Step::Clear}, {Step::Draw, 0.8f, false, kGreen}},
     kGreen, kGreen},
    {"the clear's depth value holds for a later draw",
     {{Step::Clear, 0.5f}, {Step::Draw, 0.8f, false, kGreen}, {Step::Draw, 0.2f, true, kRed}},
     kRed, kClearColor},
    {"a draw without the depth test leaves the clear to the next one that tests",
     {{Step::Clear}, {Step::Draw, 0.2f, true, kRed}, {Step::Present},
      {Step::Clear}, {Step::Draw, 0.5f, false, kGreen, false}, {Step::Draw, 0.8f, false, kYellow}},
     kYellow, kYellow},
    {"depth written in the frame hides what lies behind",
     {{Step::Clear}, {Step::Draw, 0.2f, true, kRed}, {Step::Draw, 0.8f, false, kGreen}},
     kRed, kGreen},
    {"a depth-tested draw that does not write depth hides nothing",
     {{Step::Clear}, {Step::Draw, 0.2f, true, kRed, true, false}, {Step::Draw, 0.8f, false, kGreen}},
     kGreen, kGreen},
    {"the third depth-tested draw sees the first two",
     {{Step::Clear}, {Step::Draw, 0.5f, true, kRed}, {Step::Draw, 0.2f, false, kGreen},
      {Step::Draw, 0.3f, false, kYellow}},
     kGreen, kGreen},
};

glm::vec4 ToColor(std::uint32_t argb) {
  return {gfx::RedOf(argb) / 255.0f, gfx::GreenOf(argb) / 255.0f, gfx::BlueOf(argb) / 255.0f, 1.0f};
}

// Runs the steps on `device` and reads the last frame back.
gfx::Image RunSteps(gfx::Device& device, const std::vector<Step>& steps) {
  std::unique_ptr<gfx::Program> program;
  const gfx::ProgramDesc& desc = FlatColourProgram();
  EXPECT_EQ(device.CreateProgram(desc, &program), gfx::kOk);
  gfx::Image frame;
  if (!program) return frame;
  device.SetProgram(program.get());
  gfx::RenderState state;
  state.cullMode = gfx::CullMode::None;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Clear: device.Clear(kClearColor, step.depth); break;
      case Step::Present: device.Present(); break;
      case Step::Draw: {
        Quad quad = step.leftHalf ? LeftQuad(step.depth) : FullQuad(step.depth);
        glm::vec4 color = ToColor(step.color);
        device.SetPixelConstants(0, &color, 1);
        state.depthTest = step.depthTest;
        state.depthWrite = step.depthWrite;
        device.SetRenderState(state);
        device.BeginScene();
        device.Draw(gfx::Primitive::TriangleStrip, 2, quad.vertices, 20);
        device.EndScene();
        break;
      }
    }
  }
  device.ReadBack(&frame);
  device.SetProgram(nullptr);
  return frame;
}

TEST(DepthClear, HoldsForTheFrameOnEveryTarget) {
  OpenGlDevice window(kWidth, kHeight);
  if (!window.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  OpenGlDevice offscreen(kWidth, kHeight, kWidth / 2, kHeight / 2);
  ASSERT_NE(window.device, nullptr);
  ASSERT_NE(offscreen.device, nullptr);
  std::unique_ptr<gfx::Device> reference = MakeReferenceDevice(kWidth, kHeight);
  ASSERT_NE(reference, nullptr);
  struct Target {
    const char* name;
    gfx::Device* device;
    const OpenGlDevice* gl;
  } targets[] = {{"OpenGL, window", window.device.get(), &window},
                 {"OpenGL, offscreen", offscreen.device.get(), &offscreen},
                 {"reference", reference.get(), nullptr}};
  for (const Case& c : kCases) {
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(c.name) + " on " + target.name);
      if (target.gl) target.gl->MakeCurrent();
      gfx::Image frame = RunSteps(*target.device, c.steps);
      ASSERT_EQ(frame.width, kWidth);
      EXPECT_EQ(frame.at(kWidth / 4, kHeight / 2), c.left);
      EXPECT_EQ(frame.at(3 * kWidth / 4, kHeight / 2), c.right);
    }
  }
}

}  // namespace
