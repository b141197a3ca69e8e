// The framework's window system on SDL2: one window (hidden until the first device exists) and its
// surface for the devices, windowed or full screen in a display mode, the cursor in full screen,
// mouse capture, events translated into window messages, SDL's simple message boxes, and SDL's
// performance counter as the clock.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/platform.h"
#include "framework/sdl/sdl_messages.h"
#include "framework/sdl/sdl_surface.h"
#include "framework/termination.h"
#include "framework/sdl/window_icon.h"
#include "framework/sdl/x11_guard.h"
#include "framework/sdl/x11_placement.h"

namespace fw {
namespace {

// What the video drivers that SDL tries write to stderr while it starts (Wayland's client library
// says "XDG_RUNTIME_DIR is invalid or not set" where no compositor can be reached), held back
// in a temporary file so that the program's own line about the display comes first. A lost X
// connection, which ends the process meanwhile, still says so on the real stderr. Where no
// temporary file can be made, stderr is left as it is.
class HeldStderr {
 public:
  HeldStderr() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
      Restore();
      return;
    }
    SetX11LastWordsFd(saved_);
  }
  ~HeldStderr() { Restore(); }
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

  // Puts stderr back; returns what was written to it meanwhile.
  std::string Release() {
    std::string text;
    if (!file_) return text;
    std::fflush(stderr);
    if (saved_ >= 0) {
      std::rewind(file_);
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    }
    Restore();
    return text;
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      SetX11LastWordsFd(STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

class SdlPlatform final : public Platform {
 public:
  ~SdlPlatform() override { Stop(); }

  void Stop() override {
    DestroyWindow();
    if (started_) SDL_Quit();
    started_ = false;
  }

  PlatformStart Start() override {
    // A program started without a display must say so rather than run invisibly: SDL's
    // offscreen and dummy drivers count only when asked for by name.
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    // SIGTERM and SIGINT are ours (termination.h): SDL's handlers could not end a message box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallTerminationHandlers();
    InstallX11Handlers();
    // Video alone: SDL's timer subsystem (unused here) would start a thread first, and the
    // input method's tables the video subsystem then reads would take a lock per character.
    HeldStderr held;
    const bool initialized = SDL_Init(SDL_INIT_VIDEO) == 0;
    const std::string driversSaid = held.Release();
    if (!initialized) {
      std::fprintf(stderr, "wangtiles: %s\n", SDL_GetError());
      std::fputs(driversSaid.c_str(), stderr);
      return PlatformStart::NoVideo;
    }
    started_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
    if (headless && !(wanted && !std::strcmp(wanted, driver))) {
      std::fprintf(stderr, "wangtiles: no display (set DISPLAY, or run under xvfb-run)\n");
      std::fputs(driversSaid.c_str(), stderr);
      return PlatformStart::NoDisplay;
    }
    std::fputs(driversSaid.c_str(), stderr);
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    return PlatformStart::Ok;
  }

  bool CreateWindow(const WindowDesc& desc) override {
    windowDesc_ = desc;
    // A window for OpenGL loads the driver at once (SDL makes a context to learn its extensions),
    // which then keeps its threads for the process's life: the reference device's needs none.
    const Uint32 openGl = desc.openGl ? SDL_WINDOW_OPENGL : 0;
    if (desc.openGl) RequestOpenGlWindowFormat();
    // Choosing the window's visual starts GLX on the connection, the first place a server gone
    // this moment can make Mesa fault.
    const X11SetupFaultScope guard;
    window_ = SDL_CreateWindow(desc.title.c_str(), desc.x.value_or(SDL_WINDOWPOS_UNDEFINED),
                               desc.y.value_or(SDL_WINDOWPOS_UNDEFINED), desc.width, desc.height,
                               openGl | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
      std::fprintf(stderr, "wangtiles: %s\n", SDL_GetError());
      return false;
    }
    surface_ = std::make_unique<SdlSurface>(window_);
    SDL_SetWindowMinimumSize(window_, desc.minSide, desc.minSide);
    SetWindowIcon(window_);
    WatchX11Window(window_);
    closeSent_ = false;
    return true;
  }

  void ShowWindow() override {
    if (window_) SDL_ShowWindow(window_);
  }

  void DestroyWindow() override {
    if (!window_) return;
    surface_.reset();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    WatchX11Window(nullptr);
  }

  bool MakeWindowOpenGl() override {
    if (!window_) return false;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_OPENGL) return true;
    WindowDesc desc = windowDesc_;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &desc.width, &desc.height);
    desc.x = x, desc.y = y;
    desc.openGl = true;
    DestroyWindow();
    if (!CreateWindow(desc)) return false;
    if (flags & SDL_WINDOW_SHOWN) ShowWindow();
    return true;
  }

  gfx::Surface* Surface() const override { return surface_.get(); }

  void SetWindowed(int width, int height) override {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != width || h != height) SDL_SetWindowSize(window_, width, height);
    // Back to where it stood before full screen: moved to the display's origin by us (no window
    // manager), or by the window manager, which puts it back at the screen's corner.
    if (windowedPlace_) MoveBackTo(*windowedPlace_);
    windowedPlace_.reset();
  }

  // A window manager gives the frame back its borders a moment after full screen ends; SDL moves
  // the client by the borders it knows, so the first move can land off by the borders' size.
  void MoveBackTo(std::pair<int, int> place) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      SDL_SetWindowPosition(window_, place.first, place.second);
      SDL_PumpEvents();  // takes the frame's borders, when they have come
      int x = 0, y = 0;
      SDL_GetWindowPosition(window_, &x, &y);
      if (x == place.first && y == place.second) return;
    }
  }

  std::optional<DisplayMode> SetFullScreen(int display, const DisplayMode& wanted) override {
    if (!window_) return std::nullopt;
    std::pair<int, int> place;
    SDL_GetWindowPosition(window_, &place.first, &place.second);
    const bool wasWindowed = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
      mode.w = wanted.width;
      mode.h = wanted.height;
      if (wanted.refreshRate > 0) mode.refresh_rate = wanted.refreshRate;
      SDL_SetWindowDisplayMode(window_, &mode);
    }
    SDL_SetWindowSize(window_, wanted.width, wanted.height);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) return std::nullopt;
    // SDL takes the display's mode closest to the one asked for.
    SDL_DisplayMode taken;
    const DisplayMode result = SDL_GetWindowDisplayMode(window_, &taken) == 0
                                   ? DisplayMode{taken.w, taken.h, taken.refresh_rate}
                                   : wanted;
    // At the display's origin at the mode's size, also where no window manager places it.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0)
      CoverDisplayWithoutWindowManager(window_, bounds.x, bounds.y, result.width, result.height);
    if (wasWindowed) windowedPlace_ = place;
    return result;
  }

  void ClientSize(int* width, int* height) const override {
    if (window_) SDL_GetWindowSize(window_, width, height);
  }

  std::optional<DisplayMode> DesktopMode(int display) const override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return std::nullopt;
    return DisplayMode{mode.w, mode.h, mode.refresh_rate};
  }

  std::vector<DisplayMode> DisplayModes(int display) const override {
    std::vector<DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    return modes;
  }

  int DisplayCount() const override { return std::max(SDL_GetNumVideoDisplays(), 1); }

  void ApplyCursor(bool fullScreen, bool show, bool clip) override {
    if (!window_) return;
    if (fullScreen && show) SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowGrab(window_, fullScreen && clip ? SDL_TRUE : SDL_FALSE);
  }

  void CaptureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

  bool PollMessages(std::vector<Message>* out) override {
    InstallX11Handlers();
    // A termination signal, or the window destroyed by another client: closed as by its close box.
    if (!closeSent_ && window_ && (TerminationRequested() || WindowDestroyedFromOutside())) {
      closeSent_ = true;
      out->push_back(Message{MessageKind::Close});
      return true;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    TranslateEvent(event, out);
    return true;
  }

  double Seconds() const override {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
  }

  void Sleep(int milliseconds) override { SDL_Delay(Uint32(milliseconds)); }

  // SDL's simple box needs no SDL_Init and fails harmlessly without a display.
  void ShowMessageBox(MessageBoxIcon icon, const char* caption, const char* text, bool overWindow) override {
    const Uint32 flags = icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
    SDL_ShowSimpleMessageBox(flags, caption, text, overWindow ? window_ : nullptr);
  }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlSurface> surface_;  // while the window lives
  WindowDesc windowDesc_;  // what the window was made from, for MakeWindowOpenGl
  bool closeSent_ = false;
  std::optional<std::pair<int, int>> windowedPlace_;  // where the window stood before full screen
};

}  // namespace

std::unique_ptr<Platform> MakePlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace fw
