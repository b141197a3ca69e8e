// Devices for tests: those of tests/reference_device.h, and an OpenGL device on a hidden window
// of its own (through the SDL platform's surface), which needs a display and is released with its
// window.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>
#include "framework/sdl/sdl_surface.h"
#include "gfx/device.h"
#include "tests/reference_device.h"

// The OpenGL device with a back buffer of width x height, on a window of that size unless another
// is given, on a desktop 3.3 core context unless another API is given. Without a display, HasDisplay() is false and there is no device; a test then skips.
// Objects made on the device must go before it. With two of them alive, MakeCurrent picks the
// one the next calls go to.
class OpenGlDevice {
 public:
  OpenGlDevice(int width, int height, int windowWidth = 0, int windowHeight = 0,
               fw::GlContextApi api = fw::GlContextApi::DesktopCore) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    videoStarted_ = true;
    fw::RequestOpenGlWindowFormat();
    window_ = SDL_CreateWindow("test", 0, 0, windowWidth > 0 ? windowWidth : width,
                               windowHeight > 0 ? windowHeight : height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    if (!window_) return;
    surface_ = std::make_unique<fw::SdlSurface>(window_, api);
    gfx::DeviceDesc desc;
    desc.surface = surface_.get();
    desc.width = width;
    desc.height = height;
    EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &device), gfx::kOk);
  }
  ~OpenGlDevice() {
    if (device) MakeCurrent();
    device.reset();
    surface_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  OpenGlDevice(const OpenGlDevice&) = delete;
  OpenGlDevice& operator=(const OpenGlDevice&) = delete;

  bool HasDisplay() const { return videoStarted_; }
  void MakeCurrent() const { surface_->MakeGlContextCurrent(); }

  std::unique_ptr<gfx::Device> device;

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<fw::SdlSurface> surface_;
};
