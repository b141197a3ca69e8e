// The framework's window system behind one small face: the window and the surface the devices
// draw into, windowed and full-screen modes, the displays and their modes, the cursor and mouse
// capture, the message queue, message boxes and the clock. The lifecycle and the main loop reach
// the window system only through it; the build links one platform (framework/sdl/ on the
// desktop). It knows nothing of devices, callbacks or settings.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/device_settings.h"
#include "framework/message.h"
#include "gfx/surface.h"

namespace fw {

// How starting the window system went.
enum class PlatformStart {
  Ok,
  NoVideo,    // the window system did not start
  NoDisplay,  // it started without a display (a message box could not be shown either)
};

enum class MessageBoxIcon : std::uint8_t { Error, Warning };

struct WindowDesc {
  std::string title;
  std::optional<int> x = {}, y = {};  // none: the window system places the window
  int width = 0, height = 0;          // client area
  int minSide = 0;                    // the smallest client side a user can size the window to
  bool openGl = true;                 // false: no OpenGL for it (nor its driver) until MakeWindowOpenGl
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Starts the window system; a failure is already written to stderr.
  virtual PlatformStart Start() = 0;
  // Ends it, the window first; nothing of the window system is left (Start may follow again).
  virtual void Stop() = 0;
  // Creates the window hidden; false (written to stderr) when it cannot.
  virtual bool CreateWindow(const WindowDesc& desc) = 0;
  virtual void ShowWindow() = 0;
  virtual void DestroyWindow() = 0;
  // Makes the window one an OpenGL context can be made on: a window made without remade with its
  // place, size and visibility (a new window for the window system). False when it cannot be.
  virtual bool MakeWindowOpenGl() { return true; }
  // The window's drawing surface, which the devices are made on; null before and after the window.
  virtual gfx::Surface* Surface() const = 0;

  // Windowed with a client area of width x height.
  virtual void SetWindowed(int width, int height) = 0;
  // Full screen in `mode` of `display` (a refresh rate of 0: the desktop's); the mode the display
  // took, or none when the window system refuses.
  virtual std::optional<DisplayMode> SetFullScreen(int display, const DisplayMode& mode) = 0;
  virtual void ClientSize(int* width, int* height) const = 0;
  // The window's pixels to one of the window system's own units (a web page's CSS pixel, the unit
  // of WindowDesc's size): 2 on a screen of twice the density, 1 where the window's pixels are
  // the screen's (the desktop). Text and controls are drawn that many times as large.
  virtual float PixelScale() const { return 1.0f; }
  // The desktop's mode of `display`, and every mode it offers; none when it cannot say.
  virtual std::optional<DisplayMode> DesktopMode(int display) const = 0;
  virtual std::vector<DisplayMode> DisplayModes(int display) const = 0;
  // The displays (adapters) there are; at least 1.
  virtual int DisplayCount() const = 0;

  // In full screen: the cursor shown when `show`, and kept inside the window when `clip`.
  // Windowed, the cursor is free.
  virtual void ApplyCursor(bool fullScreen, bool show, bool clip) = 0;
  // While a button is held the window keeps the mouse, also outside it.
  virtual void CaptureMouse(bool capture) = 0;

  // Appends the messages of the next waiting event (none, one or more); false when none waits.
  virtual bool PollMessages(std::vector<Message>* out) = 0;
  // A steady clock in seconds, and a pause of the calling thread.
  virtual double Seconds() const = 0;
  virtual void Sleep(int milliseconds) = 0;

  // Tells the user of an error or a warning where the window system can: on the desktop a modal
  // box with an OK button, over the window when `overWindow` (else placed on the screen by
  // itself), returning when the user closes it. Works before Start and after a failed one; where
  // nothing can be shown (no display) it shows nothing.
  virtual void ShowMessageBox(MessageBoxIcon icon, const char* caption, const char* text, bool overWindow) = 0;

  // Runs `turn` again and again until it returns false. A window system that calls the program
  // once a frame (a web page) may never return from here.
  virtual void RunLoop(std::function<bool()> turn) {
    while (turn()) {
    }
  }
  // Whether the program may close its window itself (Esc): a web page's canvas cannot be closed.
  virtual bool CanCloseWindow() const { return true; }
};

// The window system this build is for. On the desktop SDL2's (X11 or Wayland; SDL's offscreen
// and dummy drivers count as no display unless asked for by name in SDL_VIDEODRIVER).
std::unique_ptr<Platform> MakePlatform();

}  // namespace fw
