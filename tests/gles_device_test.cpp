// The OpenGL device on an OpenGL ES 3.0 context (Mesa's; the API a browser's WebGL2 offers) draws
// the application's frames as it does on the desktop 3.3 core context, within 2/255 on every pixel:
// every texture mode with the overlay text and the panels, a turned plane, and wireframe (edges
// drawn as lines where the context has no polygon mode), its underside culled; straight into the
// window (its rows flipped by EXT_clip_control) and through the offscreen framebuffer and its
// flipped blit (a window of another size), as a context without clip control draws. Prints how
// many pixels differ and by how much. Needs a display.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "src/app_state.h"
#include "tests/app_fixture.h"
#include "tests/app_frames.h"
#include "tests/test_devices.h"

namespace {

struct FrameDifference {
  long differing = 0;  // pixels with any channel off
  long beyond2 = 0;    // pixels with a channel more than 2/255 off
  unsigned largest = 0;
};

FrameDifference Compare(const gfx::Image& a, const gfx::Image& b) {
  FrameDifference d;
  for (std::size_t i = 0; i < a.texels.size(); ++i) {
    unsigned worst = 0;
    for (int shift : {0, 8, 16}) {
      const unsigned p = (a.texels[i] >> shift) & 0xFF, q = (b.texels[i] >> shift) & 0xFF;
      worst = std::max(worst, p > q ? p - q : q - p);
    }
    d.differing += worst > 0;
    d.beyond2 += worst > 2;
    d.largest = std::max(d.largest, worst);
  }
  return d;
}

std::string ContextVersion(const OpenGlDevice& gl) {
  gl.MakeCurrent();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version ? version : "";
}

TEST(GlesDevice, DrawsTheDesktopFramesOnAnEsContext) {
  OpenGlDevice desktop(640, 480);
  if (!desktop.HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ASSERT_NE(desktop.device, nullptr);
  OpenGlDevice desktopOffscreen(640, 480, 320, 240);
  ASSERT_NE(desktopOffscreen.device, nullptr);
  OpenGlDevice es(640, 480, 0, 0, fw::GlContextApi::Es30);
  ASSERT_NE(es.device, nullptr) << "no OpenGL ES 3.0 context";
  OpenGlDevice esOffscreen(640, 480, 320, 240, fw::GlContextApi::Es30);
  ASSERT_NE(esOffscreen.device, nullptr);
  ASSERT_EQ(ContextVersion(es).rfind("OpenGL ES 3", 0), 0u) << ContextVersion(es);
  ASSERT_EQ(ContextVersion(desktop).find("OpenGL ES"), std::string::npos);
  ASSERT_EQ(BuildControlsOnce(), gfx::kOk);

  auto turned = [] { Drag(320, 240, 420, 190); };
  auto underside = [] {
    Drag(320, 100, 320, 430);
    Drag(320, 100, 320, 430);
  };
  const AppScene scenes[] = {
      {"exact", 32, false, [] {}, TextureMode::Exact},
      {"filtered", 32, false, [] {}, TextureMode::Filtered},
      {"repeat", 32, false, [] {}, TextureMode::Repeat},
      {"hex", 32, false, [] {}, TextureMode::Hex},
      {"stochastic", 32, false, [] {}, TextureMode::Stochastic},
      {"filtered, turned", 32, false, turned, TextureMode::Filtered},
      {"wireframe", 32, true, [] {}, TextureMode::Exact},
      {"wireframe, turned", 32, true, turned, TextureMode::Exact},
      {"wireframe, underside", 32, true, underside, TextureMode::Exact},
  };
  const std::uint32_t savedState = g_nRandState, savedSize = g_nTexSize;
  for (const AppScene& scene : scenes) {
    const std::uint32_t seed = StartScene(scene);
    gfx::Image frames[4];
    OpenGlDevice* devices[4] = {&desktop, &es, &desktopOffscreen, &esOffscreen};
    for (int i = 0; i < 4; ++i) {
      devices[i]->MakeCurrent();
      frames[i] = RenderScene(*devices[i]->device, scene, seed);
      ASSERT_EQ(frames[i].texels.size(), 640u * 480u);
    }
    const FrameDifference window = Compare(frames[1], frames[0]), offscreen = Compare(frames[3], frames[2]);
    const FrameDifference flipped = Compare(frames[2], frames[0]);
    std::printf("%-20s ES against desktop: window %ld pixels differ (%ld by more than 2/255, at most %u/255), "
                "offscreen %ld (%ld, %u/255); desktop offscreen against window %ld (at most %u/255)\n",
                scene.name, window.differing, window.beyond2, window.largest, offscreen.differing, offscreen.beyond2,
                offscreen.largest, flipped.differing, flipped.largest);
    EXPECT_EQ(window.beyond2, 0) << scene.name;
    EXPECT_EQ(offscreen.beyond2, 0) << scene.name;
  }
  ResetCamera();
  g_nRandState = savedState;
  g_nTexSize = savedSize;
}

}  // namespace
