// Presentation of the reference device's frames in an SDL window, through the window's own
// surface (no OpenGL, no renderer). Relies on SDL2's surface blits for the pixel-format
// conversion and for scaling when the window and the frame differ in size; it owns no window.
#pragma once
#include "gfx/image.h"
#include "gfx/status.h"

struct SDL_Window;

namespace gfx {

// Must run before the window's surface is first asked for: keeps SDL from backing the surface
// with a renderer of its own (which would take over an OpenGL window).
void PrepareWindowSurface();

// Copies `frame` (0xAARRGGBB, alpha ignored) into the window's surface and shows it.
Status PresentToWindowSurface(SDL_Window* window, const Image& frame);

}  // namespace gfx
