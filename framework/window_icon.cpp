// Sets the window icon from res/icon-48.bmp, embedded at build time; a broken image leaves the
// window without an icon and says nothing (the window works the same).
#include "framework/window_icon.h"

#include <SDL.h>
#include "window_icon_data.h"

namespace fw {

void SetWindowIcon(SDL_Window* window) {
  SDL_RWops* stream = SDL_RWFromConstMem(kIconBmp, sizeof kIconBmp);
  SDL_Surface* icon = stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace fw
