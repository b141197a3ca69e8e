// Sets the window icon from res/icon-48.png, embedded at build time and decoded by the image
// loader; a broken image leaves the window without an icon and says nothing (the window works
// the same).
#include "framework/sdl/window_icon.h"

#include <SDL.h>
#include <vector>
#include "image/image_file.h"
#include "window_icon_data.h"

namespace fw {

void SetWindowIcon(SDL_Window* window) {
  gfx::Image image;
  if (gfx::Failed(gfx::DecodeImageFile(std::vector<unsigned char>(std::begin(kIconPng), std::end(kIconPng)), &image)))
    return;
  // 0xAARRGGBB words, as SDL's ARGB8888 reads them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image.texels.data(), image.width, image.height, 32,
                                                         image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
}

}  // namespace fw
