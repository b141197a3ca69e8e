// Keeps Xlib from ending the program behind its back. Xlib's own handlers call exit() on any X
// error and when the connection breaks, which runs the program's exit path while the device and
// the window are in use. Here an X error is written to stderr once and otherwise ignored (a
// request on a window destroyed by another client fails harmlessly), a destroyed window is told
// to the main loop, and a broken connection ends the process at once with exit code 1 and a
// line on stderr (nothing can be released through a connection that is gone), also when a write
// finds it gone (SIGPIPE is ignored, so the write fails). The same end comes
// of a fault inside the window system's libraries while they set up a window or a context and
// the connection is found gone (Mesa's GLX reads replies a broken connection never gave).
// Relies on Xlib, POSIX sockets and signals, and SDL's window-manager info.
#pragma once

struct SDL_Window;

namespace fw {

// Installs the handlers; first before SDL starts, so that SDL keeps them as the handlers it
// goes back to (also when it ends). Called again, it puts them back where other code left
// Xlib's own in their place. Harmless on other window systems, where Xlib is not used.
void InstallX11Handlers();

// Where the line goes with which a lost connection ends the process: stderr's descriptor, or
// another while stderr itself is held back (the platform holds it while SDL starts its drivers).
void SetX11LastWordsFd(int fd);

// Watches `window` (null: none): WindowDestroyedFromOutside() turns true when it is gone.
void WatchX11Window(SDL_Window* window);

// True once an X error said that the watched window no longer exists.
bool WindowDestroyedFromOutside();

// While one lives, a SIGSEGV ends the process as a broken X connection does when the connection
// to the X server is at its end (the server gone, or this client killed); any other fault stays
// the fault it was. For the calls that make the window and the GL context, on the main thread.
// Does nothing when no X connection is open.
class X11SetupFaultScope {
 public:
  X11SetupFaultScope();
  ~X11SetupFaultScope();
  X11SetupFaultScope(const X11SetupFaultScope&) = delete;
  X11SetupFaultScope& operator=(const X11SetupFaultScope&) = delete;

 private:
  bool armed_ = false;
};

}  // namespace fw
