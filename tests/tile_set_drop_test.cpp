// Dropping a file on the window: the whole program (its description, the framework, the real
// window and OpenGL device) gets a real SDL drop event; a tile set that loads replaces the one
// shown once the worker has read it, through a new device as a device change makes one; a file that does not load is told on
// stderr and the tile set stays. Runs on a display (the tests run under Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/example_tile_set.h"
#include "tests/app_fixture.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

void WriteFlatTileSet(const fs::path& path, unsigned char r, unsigned char g, unsigned char b) {
  ASSERT_EQ(gfx::WriteImageFile(path.string(), gfx::Image(64, 64, gfx::PackArgb(0xFF, r, g, b)), gfx::ImageFileKind::kBmp),
            gfx::kOk);
}

void Drop(const fs::path& path) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.file = SDL_strdup(path.c_str());
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The frame the program draws now, read back before it is presented: the colour at the plane's
// middle.
std::uint32_t PlaneMiddle() {
  gfx::Device* device = g_Framework.Device();
  RenderFrame(device, 0.0, 0.0f, nullptr);
  gfx::Image frame;
  EXPECT_EQ(device->ReadBack(&frame), gfx::kOk);
  return frame.empty() ? 0 : frame.at(320, 250) & 0x00FFFFFFu;
}

// The whole program up to its first frame, its media search's folder `folder`.
void StartWithMediaIn(const fs::path& folder) {
  setenv("WANGTILES_DATA_DIR", folder.c_str(), 1);
  ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  fw::AppDesc desc = WangtilesAppDesc();
  desc.noErrorMessageBoxes = true;
  ASSERT_EQ(g_Framework.Start(desc), gfx::kOk);
  ASSERT_TRUE(g_Framework.RunOneTurn());
}

TEST(TileSetDrop, ALoadableFileReplacesTheTileSetAndABadOneLeavesIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
  const fs::path folder = MakeTestFolder("wt_drop");
  WriteFlatTileSet(folder / "wang.bmp", 200, 0, 0);
  WriteFlatTileSet(folder / "green.bmp", 0, 200, 0);
  std::ofstream(folder / "text.bmp") << "not an image";
  ASSERT_NO_FATAL_FAILURE(StartWithMediaIn(folder));
  EXPECT_EQ(PlaneMiddle(), 0xC80000u) << "the searched wang.bmp";

  // A file that does not load: told, with its name; the same device and tile set go on.
  const gfx::Device* before = g_Framework.Device();
  testing::internal::CaptureStderr();
  Drop(folder / "text.bmp");
  ASSERT_TRUE(g_Framework.RunOneTurn());  // the drop: the file is read on the worker
  WaitForExampleSyntheses();
  ASSERT_TRUE(g_Framework.RunOneTurn());  // what it found
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find((folder / "text.bmp").string()), std::string::npos) << told;
  EXPECT_NE(told.find("the tile set stays"), std::string::npos) << told;
  EXPECT_EQ(g_Framework.Device(), before);
  EXPECT_TRUE(g_TileSetPath.empty());
  EXPECT_EQ(PlaneMiddle(), 0xC80000u);

  // A tile set that loads: shown from the frame after it was read on, and kept by later device changes.
  Drop(folder / "green.bmp");
  ASSERT_TRUE(g_Framework.RunOneTurn());
  WaitForExampleSyntheses();
  ASSERT_TRUE(g_Framework.RunOneTurn());
  EXPECT_EQ(g_TileSetPath, (folder / "green.bmp").string());
  EXPECT_EQ(PlaneMiddle(), 0x00C800u) << "the dropped file";
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  EXPECT_EQ(PlaneMiddle(), 0x00C800u) << "after a device change";

  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
  unsetenv("WANGTILES_DATA_DIR");
  fs::remove_all(folder);
}

// The program keeps a file's decoding for the devices to come, yet a file that changes is read
// again at the next device creation, and a dropped set over the texture limits (scaled down to
// fit when it was read) stays on every device.
TEST(TileSetDrop, TheKeptDecodingFollowsTheFile) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
  const fs::path folder = MakeTestFolder("wt_kept");
  WriteFlatTileSet(folder / "wang.bmp", 200, 0, 0);
  // Its sides rounded up to powers of two it would hold 8192 x 4096 texels: more than a texture may.
  ASSERT_EQ(gfx::WriteImageFile((folder / "large.png").string(), gfx::Image(4100, 2100, 0xFF0000C8u),
                                gfx::ImageFileKind::kPng),
            gfx::kOk);
  ASSERT_NO_FATAL_FAILURE(StartWithMediaIn(folder));
  EXPECT_EQ(PlaneMiddle(), 0xC80000u) << "the searched wang.bmp";

  // Rewritten at once (the same size, within the same second): the next device reads it again.
  WriteFlatTileSet(folder / "wang.bmp", 0, 200, 0);
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  EXPECT_EQ(PlaneMiddle(), 0x00C800u) << "the rewritten wang.bmp after a device change";
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  EXPECT_EQ(PlaneMiddle(), 0x00C800u) << "and after the next one";

  testing::internal::CaptureStderr();
  Drop(folder / "large.png");
  ASSERT_TRUE(g_Framework.RunOneTurn());
  WaitForExampleSyntheses();
  ASSERT_TRUE(g_Framework.RunOneTurn());
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("scaled down from 4100 x 2100"), std::string::npos) << told;
  EXPECT_EQ(g_TileSetPath, (folder / "large.png").string());
  EXPECT_EQ(PlaneMiddle(), 0x0000C8u) << "the dropped set, as it was read";
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  EXPECT_EQ(PlaneMiddle(), 0x0000C8u) << "after a device change";
  EXPECT_FALSE(g_Framework.IsShuttingDown());

  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
  unsetenv("WANGTILES_DATA_DIR");
  fs::remove_all(folder);
}

}  // namespace
