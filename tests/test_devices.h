// Devices for tests: a reference device rendering into memory (no window), and an OpenGL device
// on a hidden window of its own, which needs a display and is released with its window.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>
#include "gfx/device.h"

inline std::unique_ptr<gfx::Device> MakeReferenceDevice(int width, int height, int threads = 1) {
  gfx::DeviceDesc desc;
  desc.width = width;
  desc.height = height;
  desc.threads = threads;
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device), gfx::kOk);
  return device;
}

// The OpenGL device with a back buffer of width x height. Without a display, HasDisplay() is
// false and there is no device; a test then skips. Objects made on the device must go before it.
class OpenGlDevice {
 public:
  OpenGlDevice(int width, int height) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    videoStarted_ = true;
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    if (!window_) return;
    gfx::DeviceDesc desc;
    desc.window = window_;
    desc.width = width;
    desc.height = height;
    EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &device), gfx::kOk);
  }
  ~OpenGlDevice() {
    device.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  OpenGlDevice(const OpenGlDevice&) = delete;
  OpenGlDevice& operator=(const OpenGlDevice&) = delete;

  bool HasDisplay() const { return videoStarted_; }

  std::unique_ptr<gfx::Device> device;

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
};
