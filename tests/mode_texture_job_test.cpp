// A large tile set's mode textures made on a worker while the frames go on: the frame after F4
// still shows the mode shown before (the exact mode, or the previous filtered one), then the new
// mode once its textures are up; a set whose file cannot be read again sends the mode back to
// exact with its line; a job running when the device goes counts for nothing on the next device.
// The reference device with no window, the application's callbacks, a 1024 x 1024 set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/image_file.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/mode_textures.h"
#include "tests/app_fixture.h"
#include "tests/reference_device.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

class ModeTextureJob : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder("wt_mode_job");
    // Above the size whose textures are made inside a frame; colours that vary, so that every
    // mode draws another picture.
    gfx::Image set(1024, 1024);
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x)
        set.at(x, y) = gfx::PackArgb(0xFF, unsigned(x * 7 + y) & 0xFF, unsigned(y * 5) & 0xFF, unsigned(x ^ y) & 0xFF);
    ASSERT_EQ(gfx::WriteImageFile((folder_ / "wang.bmp").string(), set, gfx::ImageFileKind::kBmp), gfx::kOk);
    setenv("WANGTILES_DATA_DIR", folder_.c_str(), 1);
    ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
    g_TextureMode = TextureMode::Exact;
    MakeDevice();
  }
  void TearDown() override {
    ReleaseDevice();
    unsetenv("WANGTILES_DATA_DIR");
    fs::remove_all(folder_);
  }
  void MakeDevice() {
    device_ = MakeReferenceDevice(640, 480, 0);
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(HandleDeviceCreated(device_.get(), {640, 480}, nullptr), gfx::kOk);
    ASSERT_EQ(HandleDeviceReset(device_.get(), {640, 480}, nullptr), gfx::kOk);
    g_ViewCamera.FrameMove(0);
  }
  void ReleaseDevice() {
    if (!device_) return;
    HandleDeviceLost(nullptr);
    HandleDeviceDestroyed(nullptr);
    EXPECT_EQ(device_->LiveObjectCount(), 0);
    EXPECT_EQ(gfx::ReleaseDevice(device_), gfx::kOk);
  }
  // The plane's part of the frame drawn now, between the overlay's lines at the top (which name
  // the mode chosen) and the help's at the bottom, left of the panels.
  gfx::Image Frame() {
    RenderFrame(device_.get(), 0.0, 0.0f, nullptr);
    gfx::Image frame;
    EXPECT_EQ(device_->ReadBack(&frame), gfx::kOk);
    gfx::Image plane(400, 290);
    if (frame.width < 460 || frame.height < 460) return plane;
    for (int y = 0; y < plane.height; ++y)
      for (int x = 0; x < plane.width; ++x) plane.at(x, y) = frame.at(60 + x, 140 + y);
    return plane;
  }

  fs::path folder_;
  std::unique_ptr<gfx::Device> device_;
};

TEST_F(ModeTextureJob, TheShownModeStaysUntilTheNewModesTexturesAreUp) {
  const gfx::Image exact = Frame();
  g_TextureMode = TextureMode::Filtered;
  EXPECT_EQ(Frame().texels, exact.texels) << "the first frame of the filtered mode shows the exact one";
  EXPECT_TRUE(RunningModeTextureJob().filteredWang);
  WaitForModeTextureJob();
  const gfx::Image filtered = Frame();
  EXPECT_NE(filtered.texels, exact.texels) << "then the filtered mode itself";
  EXPECT_FALSE(MissingModeTextures(ModeTextureKindsOf(TextureMode::Filtered)).any());

  g_TextureMode = TextureMode::Stochastic;
  EXPECT_EQ(Frame().texels, filtered.texels) << "the stochastic mode's first frame shows the filtered one";
  WaitForModeTextureJob();
  const gfx::Image stochastic = Frame();
  EXPECT_NE(stochastic.texels, filtered.texels);
  EXPECT_NE(stochastic.texels, exact.texels);
  EXPECT_EQ(g_TextureMode, TextureMode::Stochastic);

  // Back to a mode whose textures are up: no wait at all.
  g_TextureMode = TextureMode::Filtered;
  EXPECT_EQ(Frame().texels, filtered.texels);
  EXPECT_FALSE(RunningModeTextureJob().any());
}

TEST_F(ModeTextureJob, ASetThatCannotBeReadAgainSendsTheModeBackToExact) {
  std::ofstream(folder_ / "wang.bmp", std::ios::trunc) << "not an image";
  const gfx::Image exact = Frame();
  g_TextureMode = TextureMode::Stochastic;
  testing::internal::CaptureStderr();
  Frame();
  WaitForModeTextureJob();
  const gfx::Image after = Frame();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("wangtiles: cannot make the textures of the stochastic mode; back to exact"), std::string::npos)
      << told;
  EXPECT_EQ(g_TextureMode, TextureMode::Exact);
  EXPECT_EQ(after.texels, exact.texels);
}

TEST_F(ModeTextureJob, AJobRunningWhenTheDeviceGoesCountsForNothing) {
  g_TextureMode = TextureMode::Filtered;
  Frame();
  ASSERT_TRUE(RunningModeTextureJob().filteredWang);
  ReleaseDevice();  // every texture of the device goes, the job's result with it
  MakeDevice();
  EXPECT_TRUE(MissingModeTextures(ModeTextureKindsOf(TextureMode::Filtered)).filteredWang);
  Frame();  // takes the forgotten result, uploads nothing, starts the next job when it can
  WaitForModeTextureJob();
  Frame();
  WaitForModeTextureJob();
  Frame();
  EXPECT_FALSE(MissingModeTextures(ModeTextureKindsOf(TextureMode::Filtered)).any());
  EXPECT_EQ(g_TextureMode, TextureMode::Filtered);
}

}  // namespace
