// Keeps Xlib from ending the program behind its back. Xlib's own handlers call exit() on any X
// error and when the connection breaks, which runs the program's exit path while the device and
// the window are in use. Here an X error is written to stderr once and otherwise ignored (a
// request on a window destroyed by another client fails harmlessly), a destroyed window is told
// to the main loop, and a broken connection ends the process at once with exit code 1 and a
// line on stderr (nothing can be released through a connection that is gone).
// Relies on Xlib and SDL's window-manager info.
#pragma once

struct SDL_Window;

namespace fw {

// Installs the handlers; first before SDL starts, so that SDL keeps them as the handlers it
// goes back to (also when it ends). Called again, it puts them back where other code left
// Xlib's own in their place. Harmless on other window systems, where Xlib is not used.
void InstallX11Handlers();

// Watches `window` (null: none): WindowDestroyedFromOutside() turns true when it is gone.
void WatchX11Window(SDL_Window* window);

// True once an X error said that the watched window no longer exists.
bool WindowDestroyedFromOutside();

}  // namespace fw
