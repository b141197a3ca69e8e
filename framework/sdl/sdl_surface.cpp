// The devices' surface on an SDL window. The OpenGL context is a 3.3 core one (or OpenGL ES 3.0
// when asked) on the window's pixel format. Frames from memory go through SDL_GetWindowSurface
// (the window's framebuffer, made anew by SDL after a resize), whose blit converts our XRGB texels
// to its format; on X11, memory the server reads itself (x11_shm_image.h) spares that copy while
// the frame has the window's size.
#include "framework/sdl/sdl_surface.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "framework/sdl/x11_shm_image.h"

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

// An X shared-memory image as the window's shown pixels; a window of another size than the
// image gets it scaled through SDL's window surface instead.
class X11ShownPixels final : public gfx::ShownPixels {
 public:
  X11ShownPixels(std::unique_ptr<X11ShmImage> image, SDL_Window* window, int width, int height)
      : ShownPixels(image->Texels(), width, height), image_(std::move(image)), window_(window) {}

  gfx::Status Show() override {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width != Width() || height != Height()) return BlitToWindow(window_, Texels(), Width(), Height());
    image_->Put();
    return gfx::kOk;
  }

 private:
  std::unique_ptr<X11ShmImage> image_;
  SDL_Window* window_;
};

}  // namespace

void RequestOpenGlWindowFormat() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

SdlSurface::SdlSurface(SDL_Window* window, GlContextApi api, bool sharedMemory)
    : window_(window), api_(api), sharedMemory_(sharedMemory) {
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
  if (!window_ || !sharedMemory_) return nullptr;
  std::unique_ptr<X11ShmImage> image = X11ShmImage::Make(window_, width, height);
  if (!image) return nullptr;
  return std::make_unique<X11ShownPixels>(std::move(image), window_, width, height);
}

}  // namespace fw
