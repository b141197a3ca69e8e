// The OpenGL device's warm-up of the modes not yet drawn: after a while without input each frame
// draws one of them where nobody sees it (their textures are made for it, the frames stay byte for
// byte what they were), input holds it off, and the reference device, which compiles nothing,
// has none. The application's callbacks on a device of tests/test_devices.h, the default set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/mode_textures.h"
#include "tests/app_fixture.h"
#include "tests/test_devices.h"

namespace {

gfx::Image Frame(gfx::Device& device) {
  RenderFrame(&device, 0.0, 0.0f, nullptr);
  gfx::Image frame;
  EXPECT_EQ(device.ReadBack(&frame), gfx::kOk);
  return frame;
}

// Draws `frames` frames on `device` (input noted before each when `input`); true when each was
// the first one, byte for byte.
bool FramesStayTheSame(gfx::Device& device, int frames, bool input) {
  const gfx::Image first = Frame(device);
  for (int i = 0; i < frames; ++i) {
    if (input) NoteInput();
    if (Frame(device).texels != first.texels) return false;
  }
  return true;
}

bool EveryModesTexturesAreUp() {
  return !MissingModeTextures({.filteredWang = true, .stochastic = true}).any();
}

class ModeWarmUp : public testing::Test {
 protected:
  void SetUp() override {
    setenv("WANGTILES_DATA_DIR", WANGTILES_SOURCE_DIR "/media", 1);
    ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
    g_TextureMode = TextureMode::Exact;
  }
  void TearDown() override { unsetenv("WANGTILES_DATA_DIR"); }
  static void Create(gfx::Device& device) {
    ASSERT_EQ(HandleDeviceCreated(&device, {640, 480}, nullptr), gfx::kOk);
    ASSERT_EQ(HandleDeviceReset(&device, {640, 480}, nullptr), gfx::kOk);
    g_ViewCamera.FrameMove(0);
  }
  static void Destroy(gfx::Device& device) {
    HandleDeviceLost(nullptr);
    HandleDeviceDestroyed(nullptr);
    EXPECT_EQ(device.LiveObjectCount(), 0);
  }
};

TEST_F(ModeWarmUp, QuietFramesDrawTheOtherModesUnseen) {
  OpenGlDevice gl(640, 480);
  if (!gl.HasDisplay()) GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
  ASSERT_NE(gl.device, nullptr);
  Create(*gl.device);
  EXPECT_TRUE(FramesStayTheSame(*gl.device, 60, true));
  EXPECT_FALSE(EveryModesTexturesAreUp()) << "input holds the warm-up off";
  EXPECT_TRUE(FramesStayTheSame(*gl.device, 60, false)) << "the warm-up is not seen";
  EXPECT_TRUE(EveryModesTexturesAreUp()) << "every mode was drawn once";
  EXPECT_EQ(g_TextureMode, TextureMode::Exact);
  Destroy(*gl.device);
}

TEST_F(ModeWarmUp, TheReferenceDeviceHasNone) {
  std::unique_ptr<gfx::Device> ref = MakeReferenceDevice(640, 480, 0);
  ASSERT_NE(ref, nullptr);
  Create(*ref);
  EXPECT_TRUE(FramesStayTheSame(*ref, 60, false));
  EXPECT_FALSE(EveryModesTexturesAreUp());
  Destroy(*ref);
  EXPECT_EQ(gfx::ReleaseDevice(ref), gfx::kOk);
}

}  // namespace
