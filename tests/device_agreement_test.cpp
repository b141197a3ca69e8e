// The OpenGL device (llvmpipe here) and the reference device draw the application's frames alike:
// the same callbacks render the same scenes on both, and at least 99.9 % of the pixels must agree
// within 2/255 per channel. Prints the figures. The OpenGL device draws the same bytes straight
// into its window as through its offscreen framebuffer (taken when the window has another size
// than the back buffer). Needs a display for the OpenGL device.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/app_state.h"
#include "src/random_edge_map.h"
#include "tests/app_fixture.h"
#include "tests/app_frames.h"
#include "tests/kind_sets.h"
#include "tests/plane_frames.h"
#include "tests/test_devices.h"

namespace {

TEST(DeviceAgreement, ApplicationFramesMatchOnBothDevices) {
  OpenGlDevice gl(640, 480);
  if (!gl.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  gfx::Device& hardware = *gl.device;
  OpenGlDevice glOffscreen(640, 480, 320, 240);
  ASSERT_NE(glOffscreen.device, nullptr);
  std::unique_ptr<gfx::Device> reference = MakeReferenceDevice(640, 480, 0);
  ASSERT_NE(reference, nullptr);

  const AppScene scenes[] = {
      {"default view, N = 32", 32, false, [] {}},
      {"turned plane", 32, false, [] { Drag(320, 240, 420, 190); }},
      {"underside (culled)", 32, false, [] {
         Drag(320, 100, 320, 430);
         Drag(320, 100, 320, 430);
       }},
      {"N = 1", 1, false, [] {}},
      {"N = 256", 256, false, [] {}},
      {"wireframe", 32, true, [] {}},
  };
  std::uint32_t savedState = g_nRandState;
  std::uint32_t savedSize = g_nTexSize;
  for (const AppScene& scene : scenes) {
    std::uint32_t seed = StartScene(scene);
    gl.MakeCurrent();
    gfx::Image a = RenderScene(hardware, scene, seed);
    glOffscreen.MakeCurrent();
    gfx::Image offscreen = RenderScene(*glOffscreen.device, scene, seed);
    gl.MakeCurrent();
    gfx::Image b = RenderScene(*reference, scene, seed);
    ASSERT_EQ(a.texels.size(), offscreen.texels.size());
    long notSame = 0;
    for (std::size_t i = 0; i < a.texels.size(); ++i) notSame += a.texels[i] != offscreen.texels[i];
    EXPECT_EQ(notSame, 0) << scene.name << ": pixels that differ between the window and the offscreen frame";
    ASSERT_EQ(a.texels.size(), b.texels.size());
    long differing = 0, background = 0;
    for (std::size_t i = 0; i < a.texels.size(); ++i) {
      std::uint32_t p = a.texels[i], q = b.texels[i];
      auto far = [](std::uint32_t x, std::uint32_t y) { return (x > y ? x - y : y - x) > 2; };
      if (far(gfx::RedOf(p), gfx::RedOf(q)) || far(gfx::GreenOf(p), gfx::GreenOf(q)) ||
          far(gfx::BlueOf(p), gfx::BlueOf(q))) {
        ++differing;
      }
      background += (p & 0xFFFFFFu) == 0x2D32AAu ? 1 : 0;
    }
    double agreement = 100.0 * double(long(a.texels.size()) - differing) / double(a.texels.size());
    std::printf("%-22s %7ld of %zu pixels differ by more than 2/255: %.3f %% agree (background %.1f %%)\n",
                scene.name, differing, a.texels.size(), agreement, 100.0 * double(background) / double(a.texels.size()));
    EXPECT_GE(agreement, 99.9) << scene.name;
    if (std::string(scene.name).find("culled") != std::string::npos) {
      // Only the text and the panels stand on the background then.
      EXPECT_GT(background, long(a.texels.size() * 94 / 100)) << "the plane's underside must not show";
    }
  }
  ResetCamera();
  g_nRandState = savedState;
  g_nTexSize = savedSize;
}

}  // namespace

namespace {

// Every texture mode, the plane alone: at least 99.5 % of the plane's pixels within 4/255 on
// both devices (the exact lookup: 99.9 % within 2/255), in the default and a grazing view and in
// two views of few, large tiles, where the reads a mode blends differ most (a blend changed on
// one device shows there); a zoomed-out view is printed beside them. The same for the exact and
// filtered lookups of a corner and a three-colour set, and the three-colour set in the modes that
// read it whole.
TEST(DeviceAgreement, TextureModesMatchOnBothDevices) {
  OpenGlDevice gl(640, 480);
  if (!gl.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  std::unique_ptr<gfx::Device> reference = MakeReferenceDevice(640, 480, 0);
  ASSERT_NE(reference, nullptr);
  PlaneView zoomedOut;
  zoomedOut.name = "zoomed out 10 notches";
  zoomedOut.wheelNotches = -10;
  const PlaneView views[] = {PlaneView{}, {"grazing", 32, {0.0f, 0.6f, -2.2f}, {0, 0, 0}, 0},
                             {"N = 4", 4, {0.0f, 3.0f, -3.0f}, {0, 0, 0}, 0},
                             {"N = 2, near", 2, {0.0f, 1.2f, -1.2f}, {0, 0, 0}, 0}, zoomedOut};
  for (int m = 0; m < kTextureModeCount; ++m) {
    const TextureMode mode = static_cast<TextureMode>(m);
    for (const PlaneView& view : views) {
      const gfx::Image a = RenderPlane(*gl.device, view, mode);
      const gfx::Image b = RenderPlane(*reference, view, mode);
      ASSERT_EQ(a.texels.size(), b.texels.size());
      const FrameAgreement agreement = CompareFrames(a, b);
      const long plane = agreement.plane;
      const double share2 = agreement.Share2(), share4 = agreement.Share4();
      std::printf("%-10s %-22s %7ld plane pixels: %.3f %% within 2/255, %.3f %% within 4/255\n", TextureModeName(mode),
                  view.name, plane, share2, share4);
      if (view.wheelNotches != 0) continue;  // printed only
      EXPECT_GT(plane, 50000);
      if (mode == TextureMode::Exact) {
        EXPECT_GE(share2, 99.9) << view.name;
      } else {
        EXPECT_GE(share4, 99.5) << TextureModeName(mode) << ", " << view.name;
      }
    }
  }
  // The corner and three-colour sets, in the modes that read them through their tile map, held
  // to the same figures.
  for (synth::Tiling tiling : {synth::Tiling::Corner, synth::Tiling::Edge3}) {
    const test::ShownKindSet shown(test::MakeKindTileSet(tiling, tiling == synth::Tiling::Edge3 ? 14 : 16), tiling);
    for (int m = 0; m < kTextureModeCount; ++m)
      for (const PlaneView& view : views) {
        const TextureMode mode = static_cast<TextureMode>(m);
        if (view.wheelNotches != 0) continue;
        // The other modes read every kind's packed set alike, one tile a cell: the nine-tile set's.
        if (tiling == synth::Tiling::Corner && mode != TextureMode::Exact && mode != TextureMode::Filtered) continue;
        const gfx::Image a = RenderPlane(*gl.device, view, mode);
        const gfx::Image b = RenderPlane(*reference, view, mode);
        ASSERT_EQ(a.texels.size(), b.texels.size());
        const FrameAgreement agreement = CompareFrames(a, b);
        std::printf("%-6s %-9s %-22s %7ld plane pixels: %.3f %% within 2/255, %.3f %% within 4/255\n",
                    std::string(synth::TilingName(tiling)).c_str(), TextureModeName(mode), view.name, agreement.plane,
                    agreement.Share2(), agreement.Share4());
        EXPECT_GT(agreement.plane, 50000);
        if (mode == TextureMode::Exact) EXPECT_GE(agreement.Share2(), 99.9) << view.name;
        else EXPECT_GE(agreement.Share4(), 99.5) << synth::TilingName(tiling) << ", " << view.name;
      }
  }
}

}  // namespace
