// A window's drawing surface as the devices see it: an OpenGL context made on it, swapped and
// sized, or a frame of pixels shown in it. The window system behind it (SDL on the desktop, a
// canvas in a page) is the framework's platform; gfx knows no window type.
#pragma once
#include <cstdint>
#include <memory>
#include "image/image.h"
#include "image/status.h"

namespace gfx {

// Memory the window shows as it is, without a copy: width x height texels 0xAARRGGBB (alpha not
// shown), rows top to bottom, no padding. A frame drawn into it is shown by Show; between calls of
// Show the memory is the drawer's, and keeps what was drawn. Show may move it (the window let go
// of its memory): the drawer takes Texels() again after each Show, and finds the frame there.
class ShownPixels {
 public:
  virtual ~ShownPixels() = default;
  ShownPixels(const ShownPixels&) = delete;
  ShownPixels& operator=(const ShownPixels&) = delete;
  std::uint32_t* Texels() const { return texels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Shows the texels as they are now, scaled to the window when its size differs; they may be
  // written again when it returns.
  virtual Status Show() = 0;

 protected:
  ShownPixels(std::uint32_t* texels, int width, int height) : texels_(texels), width_(width), height_(height) {}
  // From Show: the frame, copied there, is now in `texels`.
  void MoveTexels(std::uint32_t* texels) { texels_ = texels; }

 private:
  std::uint32_t* texels_;
  int width_, height_;
};

class Surface {
 public:
  virtual ~Surface() = default;

  // Makes the surface's one OpenGL context (desktop: 3.3 core with the window's double-buffered
  // format and a depth buffer; web: WebGL2) and makes it current; false when the window system
  // cannot, or a context exists already.
  virtual bool CreateGlContext() = 0;
  // Ends the context, current or not; nothing when there is none.
  virtual void DestroyGlContext() = 0;
  // 0: swaps at once; 1: waits for the display's vertical blank.
  virtual void SetSwapInterval(int interval) = 0;
  virtual void SwapBuffers() = 0;
  // The size in pixels of what the context draws into (the window's client area).
  virtual void DrawableSize(int* width, int* height) const = 0;
  // An OpenGL entry point of the context, or null.
  virtual void* GlProcAddress(const char* name) const = 0;

  // Shows a frame drawn in memory (0xAARRGGBB, alpha not shown), scaled to the window when the
  // sizes differ. Needs no OpenGL context.
  virtual Status PresentPixels(const Image& frame) = 0;
  // Memory of that size the window can show without copying it, or null where the window system
  // has none (a frame is then shown through PresentPixels). It must go before the surface.
  virtual std::unique_ptr<ShownPixels> MakeShownPixels(int /*width*/, int /*height*/) { return nullptr; }
};

}  // namespace gfx
