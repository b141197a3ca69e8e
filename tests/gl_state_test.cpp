// The OpenGL device sets state only when the context does not hold it already, and keeps its
// linked programs for its whole life: the application's default frame drawn twice, with every
// OpenGL call logged, and the application through 20 resizes, counting the programs linked.
// Prints the calls of a frame. Needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "gfx/font.h"
#include "gfx/sprite.h"
#include "src/app_state.h"
#include "tests/app_fixture.h"
#include "tests/gl_call_log.h"
#include "tests/test_devices.h"

namespace {

// The default frame: the plane, the overlay text and both panels (with a GUI font and sprite of
// the test's own, as the framework draws them).
void DrawDefaultFrame(gfx::Device& device, gfx::Font& guiFont, gfx::Sprite& guiSprite) {
  g_ViewCamera.FrameMove(0);
  RenderFrame(&device, 0.0, 0.0f, nullptr);
  if (gfx::Succeeded(device.BeginScene())) {
    g_ButtonPanel.Render(guiSprite, guiFont, 0.0f);
    g_SizePanel.Render(guiSprite, guiFont, 0.0f);
    device.EndScene();
  }
  device.Present();
}

TEST(GlState, AFrameDrawnTwiceSetsNoStateTheContextHolds) {
  OpenGlDevice gl(640, 480);
  if (!gl.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  gfx::Device& device = *gl.device;
  ASSERT_EQ(HandleDeviceCreated(&device, {640, 480}, nullptr), gfx::kOk);
  ASSERT_EQ(HandleDeviceReset(&device, {640, 480}, nullptr), gfx::kOk);
  std::unique_ptr<gfx::Font> guiFont;
  std::unique_ptr<gfx::Sprite> guiSprite;
  ASSERT_EQ(gfx::Font::Create(device, gfx::FontDesc{.height = 14}, &guiFont), gfx::kOk);
  ASSERT_EQ(gfx::Sprite::Create(device, &guiSprite), gfx::kOk);
  DrawDefaultFrame(device, *guiFont, *guiSprite);  // the text's glyphs and the frame's first states

  GlCallLog log;
  DrawDefaultFrame(device, *guiFont, *guiSprite);
  const std::size_t first = log.Count(), draws = log.Count("glDrawArrays");
  log.Clear();
  DrawDefaultFrame(device, *guiFont, *guiSprite);
  std::printf("default frame: %zu OpenGL calls for %zu draws (%zu the next frame)\n", first, draws, log.Count());
  EXPECT_GT(draws, 2u);
  const std::vector<std::string> redundant = log.Redundant();
  EXPECT_TRUE(redundant.empty()) << redundant.size() << " calls set what the context held, the first "
                                 << redundant.front();

  guiSprite.reset();
  guiFont.reset();
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
}

TEST(GlState, ResizesLinkNoProgramAnew) {
  OpenGlDevice gl(640, 480);
  if (!gl.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  gfx::Device& device = *gl.device;
  GlCallLog log;
  ASSERT_EQ(HandleDeviceCreated(&device, {640, 480}, nullptr), gfx::kOk);
  ASSERT_EQ(HandleDeviceReset(&device, {640, 480}, nullptr), gfx::kOk);
  RenderFrame(&device, 0.0, 0.0f, nullptr);
  const std::size_t linked = log.Count("glLinkProgram");
  EXPECT_GT(linked, 0u);
  for (int i = 1; i <= 20; ++i) {
    const int width = 640 + 8 * i, height = 480 - 4 * i;
    HandleDeviceLost(nullptr);
    ASSERT_EQ(device.Reset(width, height, false), gfx::kOk);
    ASSERT_EQ(HandleDeviceReset(&device, {width, height}, nullptr), gfx::kOk);
    RenderFrame(&device, 0.0, 0.0f, nullptr);
  }
  std::printf("programs linked: %zu at start, %zu after 20 resizes\n", linked, log.Count("glLinkProgram"));
  EXPECT_EQ(log.Count("glLinkProgram"), linked);
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
}

}  // namespace
