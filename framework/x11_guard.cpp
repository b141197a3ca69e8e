// The Xlib error handlers. They run inside Xlib and may not call it back; they only write to
// stderr, set flags, or end the process.
#include "framework/x11_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace fw {
namespace {

std::atomic<unsigned long> g_watchedWindow{0};
std::atomic<bool> g_windowGone{false};
bool g_errorTold = false;
bool g_goneTold = false;

int OnXError(Display* display, XErrorEvent* event) {
  const unsigned long watched = g_watchedWindow.load();
  const bool onWatched = watched != 0 && event->resourceid == watched;
  if (onWatched && (event->error_code == BadWindow || event->error_code == BadDrawable)) {
    g_windowGone.store(true);
    if (!g_goneTold) std::fputs("wangtiles: the window was destroyed from outside\n", stderr);
    g_goneTold = true;
    return 0;
  }
  if (!g_errorTold) {
    g_errorTold = true;
    char text[160] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "wangtiles: X error ignored: %s (request %d.%d)\n", text, event->request_code,
                 event->minor_code);
  }
  return 0;
}

[[noreturn]] int OnXIOError(Display*) {
  static const char kMessage[] = "wangtiles: the connection to the X server was lost\n";
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

}  // namespace

void InstallX11Handlers() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
}

void WatchX11Window(SDL_Window* window) {
  unsigned long id = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) id = info.info.x11.window;
  // A window destroyed from outside stays watched: the requests on it still to fail come later.
  if (!window && g_windowGone.load()) return;
  g_watchedWindow.store(id);
  g_windowGone.store(false);

}

bool WindowDestroyedFromOutside() { return g_windowGone.load(); }

}  // namespace fw
