// The devices on the SDL platform's surface: the OpenGL device takes the surface's one context (a
// second device on the same surface is refused, not given the first one's context, and a window
// made without OpenGL refuses it), while the reference device presents on any window. Needs a
// display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>
#include "framework/sdl/sdl_surface.h"
#include "gfx/device.h"

namespace {

// SDL video and one hidden window for the length of a test.
class TestWindow {
 public:
  explicit TestWindow(Uint32 flags) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    videoStarted_ = true;
    fw::RequestOpenGlWindowFormat();
    window_ = SDL_CreateWindow("surface", 0, 0, 16, 16, flags | SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
  }
  ~TestWindow() {
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* get() const { return window_; }

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
};

std::uint32_t ClearedColour(gfx::Device& device, std::uint32_t argb) {
  device.Clear(argb, 1.0f);
  gfx::Image frame;
  EXPECT_EQ(device.ReadBack(&frame), gfx::kOk);
  return frame.empty() ? 0 : frame.at(3, 3);
}

TEST(SdlSurface, TheOpenGlDeviceHoldsTheSurfacesOneContext) {
  TestWindow window(SDL_WINDOW_OPENGL);
  if (!window.get()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  fw::SdlSurface surface(window.get());
  const gfx::DeviceDesc desc{.surface = &surface, .width = 16, .height = 16};
  std::unique_ptr<gfx::Device> first, second;
  ASSERT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &first), gfx::kOk);
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &second), gfx::kErrCreatingDevice);
  EXPECT_EQ(second, nullptr);
  // The refusal left the first device's context alone.
  EXPECT_EQ(ClearedColour(*first, 0xFF102030u), 0xFF102030u);
  EXPECT_EQ(first->Present(), gfx::kOk);
  // Released, the device gives the context back: the next one gets a context of its own.
  EXPECT_EQ(gfx::ReleaseDevice(first), gfx::kOk);
  ASSERT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &second), gfx::kOk);
  EXPECT_EQ(ClearedColour(*second, 0xFF405060u), 0xFF405060u);
  EXPECT_EQ(gfx::ReleaseDevice(second), gfx::kOk);
}

TEST(SdlSurface, AWindowWithoutOpenGlTakesOnlyTheReferenceDevice) {
  TestWindow window(0);
  if (!window.get()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  fw::SdlSurface surface(window.get());
  const gfx::DeviceDesc desc{.surface = &surface, .width = 16, .height = 16};
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &device), gfx::kErrCreatingDevice);
  gfx::DeviceCaps caps;
  EXPECT_EQ(gfx::ProbeDevice(gfx::DeviceType::Hardware, desc, &caps), gfx::kErrNoCompatibleDevice);
  ASSERT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device), gfx::kOk);
  EXPECT_EQ(ClearedColour(*device, 0xFF708090u), 0xFF708090u);
  EXPECT_EQ(device->Present(), gfx::kOk);
  EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kOk);
}

}  // namespace
