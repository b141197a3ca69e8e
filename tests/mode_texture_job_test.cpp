// A large tile set's mode textures made on a worker while the frames go on, and put on the device
// a part a frame: the frames after F4 still show the mode shown before (the exact mode, or the
// previous filtered one), then the new mode once its textures are up, as it looks with them
// uploaded whole; a set whose file cannot be read again sends the mode back to exact with its
// line; a job running when the device goes counts for nothing on the next device.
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
  // The plane's part of the next frame (its update, then its drawing), between the overlay's
  // lines at the top (which name the mode chosen) and the help's at the bottom, left of the panels.
  gfx::Image Frame() {
    UpdateFrame(device_.get(), 0.0, 0.0f, nullptr);
    RenderFrame(device_.get(), 0.0, 0.0f, nullptr);
    gfx::Image frame;
    EXPECT_EQ(device_->ReadBack(&frame), gfx::kOk);
    gfx::Image plane(400, 290);
    if (frame.width < 460 || frame.height < 460) return plane;
    for (int y = 0; y < plane.height; ++y)
      for (int x = 0; x < plane.width; ++x) plane.at(x, y) = frame.at(60 + x, 140 + y);
    return plane;
  }
  // Once the job has made the textures: the frames while they go up, each of which must show
  // `shown`, then the first frame with them up.
  gfx::Image FramesUntilUp(const gfx::Image& shown) {
    WaitForModeTextureJob();
    int uploading = 0;
    gfx::Image frame = Frame();
    while (UploadingModeTextures().any() && uploading < 100) {
      EXPECT_EQ(frame.texels, shown.texels) << "frame " << uploading << " of the upload shows the mode before";
      frame = Frame();
      ++uploading;
    }
    EXPECT_GT(uploading, 0) << "a 1024 x 1024 set's textures go up over more than one frame";
    EXPECT_FALSE(UploadingModeTextures().any());
    return frame;
  }
  // The frame in the current mode with its textures made and uploaded whole, as a small set's are.
  gfx::Image FrameUploadedWhole() {
    const ModeTextureKinds kinds = ModeTextureKindsOf(g_TextureMode);
    ReleaseModeTexturesBut({.filteredWang = !kinds.filteredWang, .stochastic = !kinds.stochastic});
    EXPECT_EQ(CreateModeTextures(device_.get(), (folder_ / "wang.bmp").string(), ModeTextureKindsOf(g_TextureMode)),
              gfx::kOk);
    return Frame();
  }

  fs::path folder_;
  std::unique_ptr<gfx::Device> device_;
};

TEST_F(ModeTextureJob, TheShownModeStaysUntilTheNewModesTexturesAreUp) {
  const gfx::Image exact = Frame();
  g_TextureMode = TextureMode::Filtered;
  EXPECT_EQ(Frame().texels, exact.texels) << "the first frame of the filtered mode shows the exact one";
  EXPECT_TRUE(RunningModeTextureJob().filteredWang);
  const gfx::Image filtered = FramesUntilUp(exact);
  EXPECT_NE(filtered.texels, exact.texels) << "then the filtered mode itself";
  EXPECT_FALSE(MissingModeTextures(ModeTextureKindsOf(TextureMode::Filtered)).any());
  EXPECT_EQ(filtered.texels, FrameUploadedWhole().texels);

  g_TextureMode = TextureMode::Stochastic;
  EXPECT_EQ(Frame().texels, filtered.texels) << "the stochastic mode's first frame shows the filtered one";
  const gfx::Image stochastic = FramesUntilUp(filtered);
  EXPECT_NE(stochastic.texels, filtered.texels);
  EXPECT_NE(stochastic.texels, exact.texels);
  EXPECT_EQ(g_TextureMode, TextureMode::Stochastic);
  EXPECT_EQ(stochastic.texels, FrameUploadedWhole().texels);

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
  for (int frame = 0; frame < 100 && MissingModeTextures(ModeTextureKindsOf(TextureMode::Filtered)).any(); ++frame)
    Frame();
  EXPECT_FALSE(MissingModeTextures(ModeTextureKindsOf(TextureMode::Filtered)).any());
  EXPECT_EQ(g_TextureMode, TextureMode::Filtered);
}

}  // namespace
