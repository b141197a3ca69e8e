// The baseline the program's OpenGL frame and start-up are held against: a bare SDL2 window with
// an OpenGL 3.3 core context (no depth buffer) whose frame only clears and swaps.
// Relies on SDL2 and libepoxy alone, as any OpenGL program on SDL2 does; it knows nothing of gfx.
#pragma once
#include <SDL.h>
#include <epoxy/gl.h>

class BareGlWindow {
 public:
  BareGlWindow() = default;
  BareGlWindow(const BareGlWindow&) = delete;
  BareGlWindow& operator=(const BareGlWindow&) = delete;
  ~BareGlWindow() { Close(); }

  // A shown window of width x height at (x, y) with its own context, frames unsynchronised.
  // SDL's video must be running. False with SDL's reason on stderr-worthy failure.
  bool Open(int x, int y, int width, int height) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window_ = SDL_CreateWindow("bare", x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    SDL_GL_SetSwapInterval(0);
    return true;
  }

  void Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
  }

  // Makes this window's context current (the frame itself assumes it is).
  void MakeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

  // One frame: clear the whole window, swap (which waits for the clear on a software rasteriser).
  void Frame() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.667f, 0.176f, 0.196f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
  }

  SDL_Window* Window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};
