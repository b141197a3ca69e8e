// An X shared-memory image of a window's own pixel layout (24-bit true or direct colour, 32 bits
// a pixel, 0x00RRGGBB in this machine's byte order), which the X server reads straight from our
// memory: what is drawn into it reaches the window with one request and no copy on our side.
// Relies on Xlib and its MIT-SHM extension (libXext) on a local server, and SDL's window-manager
// info; knows nothing of devices.
#pragma once
#include <cstdint>
#include <memory>

struct SDL_Window;

namespace fw {

class X11ShmImage {
 public:
  // An image of width x height for the window, or null when the window is not an X11 one, the
  // server is not local or has no MIT-SHM, or the window's visual is not that layout. The X
  // connection (SDL's video) must outlive it.
  static std::unique_ptr<X11ShmImage> Make(SDL_Window* window, int width, int height);
  ~X11ShmImage();
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  // width x height texels, rows top to bottom, no padding.
  std::uint32_t* Texels() const { return texels_; }
  // Puts the whole image at the window's top-left corner and waits until the server has read it.
  void Put();

 private:
  struct Parts;
  explicit X11ShmImage(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
  std::uint32_t* texels_ = nullptr;
};

}  // namespace fw
