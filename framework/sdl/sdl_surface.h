// An SDL window as the devices' surface: the window's OpenGL context (made, swapped and ended
// here), and the reference device's frames drawn straight into SDL's window surface, or blitted
// into it where its size or format differ. Relies on SDL2 alone; it neither makes nor destroys
// the window, which must outlive it.
#pragma once
#include "gfx/surface.h"

struct SDL_Window;

namespace fw {

// Asks SDL for the pixel format the OpenGL device draws into (double buffered, a depth buffer,
// no stencil); it takes effect for windows created after the call.
void RequestOpenGlWindowFormat();

// The OpenGL API of the context CreateGlContext makes: desktop 3.3 core (the program's), or
// OpenGL ES 3.0, the API a browser's WebGL2 offers (Mesa has both), for the device's ES path.
enum class GlContextApi { DesktopCore, Es30 };

class SdlSurface final : public gfx::Surface {
 public:
  // Without `zeroCopyPresent` the window offers no shown pixels: every frame from memory is copied
  // into SDL's window surface (benchmarks set the two side by side).
  explicit SdlSurface(SDL_Window* window, GlContextApi api = GlContextApi::DesktopCore, bool zeroCopyPresent = true);
  ~SdlSurface() override;
  SdlSurface(const SdlSurface&) = delete;
  SdlSurface& operator=(const SdlSurface&) = delete;

  // Needs a window made with SDL_WINDOW_OPENGL.
  bool CreateGlContext() override;
  void DestroyGlContext() override;
  void SetSwapInterval(int interval) override;
  void SwapBuffers() override;
  void DrawableSize(int* width, int* height) const override;
  void* GlProcAddress(const char* name) const override;
  gfx::Status PresentPixels(const gfx::Image& frame) override;
  std::unique_ptr<gfx::ShownPixels> MakeShownPixels(int width, int height) override;

  // With several windows' contexts alive, the next OpenGL calls go to this one's.
  void MakeGlContextCurrent() const;

 private:
  SDL_Window* window_;
  GlContextApi api_;
  bool zeroCopyPresent_;
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace fw
