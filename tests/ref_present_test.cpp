// The reference device presenting into an SDL window through the SDL platform's surface, on SDL's
// dummy video driver (a window surface in memory, no X server). Checks that the window surface
// receives the frame converted to its format, scaled when the window and the back buffer differ in
// size; that the device draws straight into the window surface's pixels only where they fit; and
// that a window resized under the device keeps showing its frame until the device is reset.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <memory>
#include "framework/sdl/sdl_surface.h"
#include "gfx/device.h"
#include "tests/oracles/pixel_programs.h"

namespace {

// SDL video on the dummy driver for the length of one test.
class DummyVideo {
 public:
  DummyVideo() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ok_ = ok_ && std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0;
  }
  ~DummyVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The window surface's pixel at (x, y) as 0xRRGGBB.
std::uint32_t SurfaceRgb(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  std::uint8_t r, g, b;
  SDL_GetRGB(pixel, s->format, &r, &g, &b);
  return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

void FlatVertex(const void* vertex, const glm::vec4*, gfx::CpuVertexOut& out) {
  const float* v = static_cast<const float*>(vertex);
  out.position = {v[0], v[1], 0.5f, 1.0f};
}
glm::vec4 Yellow(const float*, const glm::vec4*, const gfx::CpuSampler*) { return {1, 1, 0, 1}; }

// The reference device of an 8 x 4 back buffer on `surface`, and its frame: blue with a
// transparent alpha, the left half yellow.
class HalfYellowFrames {
 public:
  explicit HalfYellowFrames(gfx::Surface& surface) {
    gfx::DeviceDesc desc;
    desc.surface = &surface;
    desc.width = 8;
    desc.height = 4;
    if (gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device_) != gfx::kOk) return;
    gfx::ProgramDesc programDesc;
    programDesc.cpuVertex = FlatVertex;
    programDesc.cpuPixel = oracle::PerPixel<Yellow>;
    device_->CreateProgram(programDesc, &program_);
  }
  ~HalfYellowFrames() {
    program_.reset();
    if (device_) {
      EXPECT_EQ(gfx::ReleaseDevice(device_), gfx::kOk);
    }
  }
  bool Ok() const { return device_ && program_; }
  gfx::Device& Device() { return *device_; }
  void Draw() {
    device_->Clear(0x002D32AAu, 1.0f);
    const float left[4][2] = {{-1, 1}, {0, 1}, {-1, -1}, {0, -1}};
    device_->SetProgram(program_.get());
    device_->Draw(gfx::Primitive::TriangleStrip, 2, left, sizeof(left[0]));
  }

 private:
  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<gfx::Program> program_;
};

TEST(RefDevicePresent, WindowSurfaceShowsTheFrame) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "SDL's dummy video driver is not available: " << SDL_GetError();
  struct Case {
    int windowW, windowH;  // the back buffer is 8 x 4
    int scale;
  };
  for (Case c : {Case{8, 4, 1}, Case{16, 8, 2}}) {
    SCOPED_TRACE(c.windowW);
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, c.windowW, c.windowH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
      fw::SdlSurface surface(window);
      HalfYellowFrames frames(surface);
      ASSERT_TRUE(frames.Ok());
      frames.Draw();
      ASSERT_EQ(frames.Device().Present(), gfx::kOk);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(SurfaceRgb(window, x * c.scale, y * c.scale), x < 4 ? 0xFFFF00u : 0x2D32AAu) << x << "," << y;
      gfx::Image frame;
      ASSERT_EQ(frames.Device().ReadBack(&frame), gfx::kOk);
      EXPECT_EQ(frame.at(7, 0), 0xFF2D32AAu);
    }
    SDL_DestroyWindow(window);
  }
}

// Where the window surface's pixels fit the frame (same size, XRGB texels, no padding) they are the
// device's memory; otherwise, or when asked, none is offered and frames are copied.
TEST(RefDevicePresent, DrawsIntoTheWindowSurfaceWhereItFits) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "SDL's dummy video driver is not available: " << SDL_GetError();
  struct Case {
    int frameW, frameH;
    bool zeroCopy;
    bool offered;
  } cases[] = {{8, 4, true, true}, {9, 4, true, false}, {8, 5, true, false}, {8, 4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameW << " x " << c.frameH << (c.zeroCopy ? "" : " copied"));
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, 8, 4, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
      fw::SdlSurface surface(window, fw::GlContextApi::DesktopCore, c.zeroCopy);
      std::unique_ptr<gfx::ShownPixels> shown = surface.MakeShownPixels(c.frameW, c.frameH);
      ASSERT_EQ(shown != nullptr, c.offered);
      if (shown) {
        EXPECT_EQ(static_cast<void*>(shown->Texels()), SDL_GetWindowSurface(window)->pixels);
      }
    }
    SDL_DestroyWindow(window);
  }
}

// SDL makes the window surface anew after a resize and frees the old one: the frame drawn into it
// is shown scaled into the new surface (and read back whole) until the device is reset to the
// window's new size, when it draws into the new surface's pixels.
TEST(RefDevicePresent, AResizedWindowKeepsShowingTheFrame) {
  DummyVideo video;
  if (!video.ok()) GTEST_SKIP() << "SDL's dummy video driver is not available: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("present", 0, 0, 8, 4, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    fw::SdlSurface surface(window);
    HalfYellowFrames frames(surface);
    ASSERT_TRUE(frames.Ok());
    gfx::Device& device = frames.Device();
    auto expectShown = [&](int width, int height, int scale) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          EXPECT_EQ(SurfaceRgb(window, x * scale, y * scale), x < width / 2 ? 0xFFFF00u : 0x2D32AAu) << x << "," << y;
    };

    frames.Draw();
    ASSERT_EQ(device.Present(), gfx::kOk);
    expectShown(8, 4, 1);

    SDL_SetWindowSize(window, 16, 8);
    ASSERT_EQ(device.Present(), gfx::kOk);  // the old surface is let go here
    expectShown(8, 4, 2);
    frames.Draw();  // into the frame's memory, wherever it is now
    ASSERT_EQ(device.Present(), gfx::kOk);
    expectShown(8, 4, 2);
    gfx::Image frame;
    ASSERT_EQ(device.ReadBack(&frame), gfx::kOk);
    EXPECT_EQ(frame.at(0, 0), 0xFFFFFF00u);
    EXPECT_EQ(frame.at(7, 3), 0xFF2D32AAu);

    ASSERT_EQ(device.Reset(16, 8, false), gfx::kOk);
    frames.Draw();
    ASSERT_EQ(device.Present(), gfx::kOk);
    expectShown(16, 8, 1);
  }
  SDL_DestroyWindow(window);
}

}  // namespace
