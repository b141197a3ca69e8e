// Puts a full-screen window where it belongs on X11 when no window manager does it: SDL asks
// the window manager (_NET_WM_STATE_FULLSCREEN) and, without one, leaves the window where it
// was, so most of the picture lies off the screen. Relies on Xlib and SDL's window-manager info;
// does nothing on other window systems or when a window manager runs.
#pragma once

struct SDL_Window;

namespace fw {

// Moves and sizes `window` to cover x, y, width, height of the screen (a display's bounds) and
// raises it, when no window manager runs on its X screen; true when it did.
bool CoverDisplayWithoutWindowManager(SDL_Window* window, int x, int y, int width, int height);

}  // namespace fw
