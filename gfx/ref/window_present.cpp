// Window-surface presentation for the reference device. SDL_GetWindowSurface returns the
// window's framebuffer (recreated by SDL after a resize); a blit converts from our XRGB
// texels to whatever format that framebuffer has. Nothing here creates or destroys windows.
#include "gfx/ref/window_present.h"

#include <SDL.h>

namespace gfx {

void PrepareWindowSurface() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

Status PresentToWindowSurface(SDL_Window* window, const Image& frame) {
  if (!window || frame.empty()) return kErrInvalidCall;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return kErrFail;
  // The frame's memory seen as an SDL surface; alpha is not shown.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.texels.data()),
                                                           frame.width, frame.height, 32, frame.width * 4,
                                                           SDL_PIXELFORMAT_RGB888);
  if (!source) return kErrOutOfMemory;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  int result = (surface->w == frame.width && surface->h == frame.height)
                   ? SDL_BlitSurface(source, nullptr, surface, nullptr)
                   : SDL_BlitScaled(source, nullptr, surface, nullptr);
  SDL_FreeSurface(source);
  if (result != 0 || SDL_UpdateWindowSurface(window) != 0) return kErrFail;
  return kOk;
}

}  // namespace gfx
