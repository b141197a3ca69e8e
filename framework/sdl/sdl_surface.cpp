// The devices' surface on an SDL window. The OpenGL context is a 3.3 core one (or OpenGL ES 3.0
// when asked) on the window's pixel format. Frames from memory go through SDL_GetWindowSurface
// (the window's framebuffer, in memory the X server reads itself where it can, made anew by SDL
// after a resize): the reference device draws straight into its pixels while they have the
// frame's size and our XRGB layout, else each frame is blitted into it, converted and scaled.
#include "framework/sdl/sdl_surface.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace fw {
namespace {

// Copies width x height texels (0xAARRGGBB, alpha not shown) into the window's surface, scaled
// when the sizes differ, and shows it.
gfx::Status BlitToWindow(SDL_Window* window, const std::uint32_t* texels, int width, int height) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return gfx::kErrFail;
  // The frame's memory seen as an SDL surface; alpha is not shown.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(texels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return gfx::kErrOutOfMemory;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  int result = (surface->w == width && surface->h == height) ? SDL_BlitSurface(source, nullptr, surface, nullptr)
                                                             : SDL_BlitScaled(source, nullptr, surface, nullptr);
  SDL_FreeSurface(source);
  if (result != 0 || SDL_UpdateWindowSurface(window) != 0) return gfx::kErrFail;
  return gfx::kOk;
}

// The window surface's own pixels as the frame's memory, while the window keeps the frame's size.
// SDL frees them when the surface is next asked for after a resize, so from a resize on the frame
// moves into memory of our own and is blitted, until the device is reset to the new size.
class WindowSurfacePixels final : public gfx::ShownPixels {
 public:
  WindowSurfacePixels(SDL_Window* window, SDL_Surface* surface)
      : ShownPixels(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h), window_(window) {}

  gfx::Status Show() override {
    if (own_.empty()) {
      int width = 0, height = 0;
      SDL_GetWindowSize(window_, &width, &height);
      // Fails, and changes nothing, when SDL has let go of the surface (a resize and back).
      if (width == Width() && height == Height() && SDL_UpdateWindowSurface(window_) == 0) return gfx::kOk;
      own_ = gfx::Image(Width(), Height());
      std::copy_n(Texels(), own_.texels.size(), own_.texels.begin());
      MoveTexels(own_.texels.data());
    }
    return BlitToWindow(window_, Texels(), Width(), Height());
  }

 private:
  SDL_Window* window_;
  gfx::Image own_;  // the frame's memory once the window's is gone
};

// Whether the device can draw into the surface's pixels as they are: its size, 32-bit texels
// 0x..RRGGBB, rows without padding.
bool TakesFramesAsTheyAre(const SDL_Surface* surface, int width, int height) {
  return surface && surface->pixels && surface->w == width && surface->h == height &&
         surface->pitch == width * 4 && surface->format->BytesPerPixel == 4 &&
         surface->format->Rmask == 0xFF0000 && surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
}

}  // namespace

void RequestOpenGlWindowFormat() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

SdlSurface::SdlSurface(SDL_Window* window, GlContextApi api, bool zeroCopyPresent)
    : window_(window), api_(api), zeroCopyPresent_(zeroCopyPresent) {
  // Before the window's surface is first asked for: SDL must not back it with a renderer of its
  // own, which would take over an OpenGL window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlSurface::~SdlSurface() { DestroyGlContext(); }

bool SdlSurface::CreateGlContext() {
  if (context_ || !window_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL)) return false;
  const bool es = api_ == GlContextApi::Es30;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  RequestOpenGlWindowFormat();
  SDL_GLContext context = SDL_GL_CreateContext(window_);
  if (!context) return false;
  if (SDL_GL_MakeCurrent(window_, context) != 0) {
    SDL_GL_DeleteContext(context);
    return false;
  }
  context_ = context;
  return true;
}

void SdlSurface::DestroyGlContext() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

void SdlSurface::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void SdlSurface::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void SdlSurface::DrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

void* SdlSurface::GlProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }

void SdlSurface::MakeGlContextCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

gfx::Status SdlSurface::PresentPixels(const gfx::Image& frame) {
  if (!window_ || frame.empty()) return gfx::kErrInvalidCall;
  return BlitToWindow(window_, frame.texels.data(), frame.width, frame.height);
}

std::unique_ptr<gfx::ShownPixels> SdlSurface::MakeShownPixels(int width, int height) {
  if (!window_ || !zeroCopyPresent_) return nullptr;
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  if (windowWidth != width || windowHeight != height) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!TakesFramesAsTheyAre(surface, width, height)) return nullptr;
  return std::make_unique<WindowSurfacePixels>(window_, surface);
}

}  // namespace fw
