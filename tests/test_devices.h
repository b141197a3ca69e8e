// Devices for tests: a reference device rendering into memory (no window), and an OpenGL device
// on a hidden window of its own, which needs a display and is released with its window.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>
#include "gfx/device.h"

inline std::unique_ptr<gfx::Device> MakeReferenceDevice(int width, int height, int threads = 1) {
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, {.width = width, .height = height, .threads = threads}, &device),
            gfx::kOk);
  return device;
}

// A program of both devices that fills what it draws with pixel constant 0: PositionTex
// vertices already in clip space, (x, y) with y up and z the depth in the devices' 0..1 range.
inline const gfx::ProgramDesc& FlatColourProgram() {
  static constexpr const char* kVertexGlsl = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
void main() { gl_Position = vec4(aPosition.x, -aPosition.y, 2.0 * aPosition.z - 1.0, 1.0); }
)";
  static constexpr const char* kPixelGlsl = R"(#version 330 core
uniform vec4 pc[8];
out vec4 color;
void main() { color = pc[0]; }
)";
  static const gfx::ProgramDesc desc{
      gfx::VertexLayout::PositionTex, kVertexGlsl, kPixelGlsl,
      [](const void* vertex, const glm::vec4*, gfx::CpuVertexOut& out) {
        const float* v = static_cast<const float*>(vertex);
        out.position = {v[0], v[1], v[2], 1.0f};
      },
      [](const float*, const glm::vec4* c, const gfx::CpuSampler*) { return c[0]; }, 0};
  return desc;
}

// The OpenGL device with a back buffer of width x height, on a window of that size unless another
// is given. Without a display, HasDisplay() is false and there is no device; a test then skips.
// Objects made on the device must go before it. With two of them alive, MakeCurrent picks the
// one the next calls go to.
class OpenGlDevice {
 public:
  OpenGlDevice(int width, int height, int windowWidth = 0, int windowHeight = 0) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    videoStarted_ = true;
    gfx::RequestOpenGlWindowFormat();
    window_ = SDL_CreateWindow("test", 0, 0, windowWidth > 0 ? windowWidth : width,
                               windowHeight > 0 ? windowHeight : height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    if (!window_) return;
    gfx::DeviceDesc desc;
    desc.window = window_;
    desc.width = width;
    desc.height = height;
    EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &device), gfx::kOk);
    context_ = SDL_GL_GetCurrentContext();
  }
  ~OpenGlDevice() {
    if (device) MakeCurrent();
    device.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  OpenGlDevice(const OpenGlDevice&) = delete;
  OpenGlDevice& operator=(const OpenGlDevice&) = delete;

  bool HasDisplay() const { return videoStarted_; }
  void MakeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

  std::unique_ptr<gfx::Device> device;

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};
