// Sets the window icon from res/icon-48.png, embedded at build time and decoded with stb_image;
// a broken image leaves the window without an icon and says nothing (the window works the same).
#include "framework/window_icon.h"

#include <SDL.h>
#include <stb/stb_image.h>
#include "window_icon_data.h"

namespace fw {

void SetWindowIcon(SDL_Window* window) {
  int width = 0, height = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(kIconPng, int(sizeof kIconPng), &width, &height, &channels, 4);
  if (!rgba) return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(rgba);
}

}  // namespace fw
