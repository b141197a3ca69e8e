// The start-up baseline: a bare SDL2 + OpenGL program that opens a 640 x 480 window (or the size
// given as two arguments), draws two cleared frames and ends, as `wangtiles quitafterframe:1` does
// with its whole start-up. Links SDL2 and libepoxy only.
#include <cstdio>
#include <cstdlib>

#include "bench/bare_window.h"

int main(int argc, char** argv) {
  int width = argc > 2 ? std::atoi(argv[1]) : 640, height = argc > 2 ? std::atoi(argv[2]) : 480;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 2;
  }
  int status = 0;
  {
    BareGlWindow window;
    if (window.Open(SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height)) {
      window.Frame();
      window.Frame();
    } else {
      std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
      status = 3;
    }
  }
  SDL_Quit();
  return status;
}
