// Full-screen placement on X11 without a window manager. A window manager announces itself
// with the _NET_SUPPORTING_WM_CHECK property on the root window, naming a window that exists.
#include "framework/sdl/x11_placement.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fw {
namespace {

bool WindowManagerRuns(Display* display, Window root) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  bool runs = false;
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    const Window wm = *reinterpret_cast<Window*>(data);
    XWindowAttributes attributes;
    runs = wm != None && XGetWindowAttributes(display, wm, &attributes) != 0;
  }
  if (data) XFree(data);
  return runs;
}

}  // namespace

bool CoverDisplayWithoutWindowManager(SDL_Window* window, int x, int y, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return false;
  if (WindowManagerRuns(display, attributes.root)) return false;
  XMoveResizeWindow(display, xwindow, x, y, unsigned(width), unsigned(height));
  XRaiseWindow(display, xwindow);
  XFlush(display);
  return true;
}

}  // namespace fw
