// The framework's window system in a web page, on emscripten's html5.h: the page's canvas is the
// window (in a box the user can resize by its corner, or the browser's full screen), its events
// become window messages, the browser's animation frames run the framework's turns, and an error
// that the desktop shows in a message box is a line on the page and on the console. The canvas
// has as many pixels as the screen gives its CSS size (devicePixelRatio; no more than the largest
// frame a side), and the window's sizes in the framework's calls are those pixels.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/platform.h"
#include "gfx/thread_support.h"
#include "framework/web/page_library.h"
#include "framework/web/web_events.h"
#include "framework/web/web_surface.h"

namespace fw {
namespace {

constexpr char kBox[] = "#window";    // the element that stands for the window: sized, resized, full screen
constexpr char kCanvas[] = "#canvas";  // the canvas inside it, filling it
constexpr double kLargestFrameSide = 4096.0;  // the canvas's pixels a side, at most, beyond its CSS size's

// The canvas's pixels to a CSS pixel at a CSS size of width x height (0 x 0: any): the screen's
// pixel ratio, less where the canvas would pass the largest frame a side, never below 1.
float PixelScaleFor(double width, double height) {
  const double ratio = emscripten_get_device_pixel_ratio();
  if (!(ratio > 1.0)) return 1.0f;
  const double longest = std::max(width, height);
  const double scale = longest * ratio > kLargestFrameSide ? kLargestFrameSide / longest : ratio;
  return float(std::max(1.0, scale));
}

int InPixels(double cssSide, float scale) { return scale == 1.0f ? int(std::lround(cssSide)) : int(std::lround(cssSide * scale)); }

class WebPlatform final : public Platform {
 public:
  ~WebPlatform() override { Stop(); }

  PlatformStart Start() override {
    if (!PageHasCanvas(kBox, kCanvas)) {
      std::fprintf(stderr, "wangtiles: the page has no %s element with a %s canvas in it\n", kBox, kCanvas);
      return PlatformStart::NoVideo;
    }
    WriteStartFiles();
    scale_ = PixelScaleFor(0.0, 0.0);
    started_ = true;
    return PlatformStart::Ok;
  }

  // The program stops its platform only when it ends without a main loop (start-up failed): the
  // page says so under the report of why.
  void Stop() override {
    DestroyWindow();
    if (started_) SayProgramEnded();
    started_ = false;
  }

  bool CreateWindow(const WindowDesc& desc) override {
    if (!started_) return false;
    SizeBox(kBox, desc.width, desc.height, desc.minSide);
    scale_ = PixelScaleFor(desc.width, desc.height);
    SetCanvasSize(InPixels(desc.width, scale_), InPixels(desc.height, scale_));
    surface_ = std::make_unique<WebSurface>(kCanvas);
    ListenToEvents(true);
    return true;
  }

  void ShowWindow() override {
    if (surface_) ShowBox(kBox, 1);
  }

  void DestroyWindow() override {
    if (!surface_) return;
    ListenToEvents(false);
    if (fullScreen_) LeaveFullScreen();
    fullScreen_ = false;
    SizeCanvasCss(kCanvas, 0, 0);
    surface_.reset();
    ShowBox(kBox, 0);
  }

  gfx::Surface* Surface() const override { return surface_.get(); }

  void SetWindowed(int width, int height) override {
    if (!surface_) return;
    if (fullScreen_) LeaveFullScreen();
    fullScreen_ = false;
    SizeCanvasCss(kCanvas, 0, 0);
    // The box at the CSS size that holds as many pixels.
    const double cssWidth = scale_ == 1.0f ? width : width / double(scale_);
    const double cssHeight = scale_ == 1.0f ? height : height / double(scale_);
    SizeBox(kBox, cssWidth, cssHeight, 0);
    scale_ = PixelScaleFor(cssWidth, cssHeight);
    SetCanvasSize(InPixels(cssWidth, scale_), InPixels(cssHeight, scale_));
  }

  std::optional<DisplayMode> SetFullScreen(int /*display*/, const DisplayMode& /*mode*/) override {
    if (!surface_) return std::nullopt;
    RequestBoxFullScreen(kBox);
    const int windowedWidth = width_, windowedHeight = height_;
    fullScreen_ = true;
    // The screen is the one mode there is. The picture keeps the windowed box's shape on it: the
    // canvas as large as fits, in the middle, the rest of the screen the box's black.
    const DisplayMode screen = CssScreen();
    DisplayMode fitted = screen;
    if (windowedWidth > 0 && windowedHeight > 0 && screen.width > 0 && screen.height > 0) {
      const double scale = std::min(double(screen.width) / windowedWidth, double(screen.height) / windowedHeight);
      fitted.width = std::clamp(int(std::lround(windowedWidth * scale)), 1, screen.width);
      fitted.height = std::clamp(int(std::lround(windowedHeight * scale)), 1, screen.height);
    }
    SizeCanvasCss(kCanvas, fitted.width, fitted.height);
    scale_ = PixelScaleFor(fitted.width, fitted.height);
    SetCanvasSize(InPixels(fitted.width, scale_), InPixels(fitted.height, scale_));
    return DisplayMode{width_, height_, 0};
  }

  void ClientSize(int* width, int* height) const override {
    *width = width_;
    *height = height_;
  }

  float PixelScale() const override { return scale_; }

  std::optional<DisplayMode> DesktopMode(int display) const override {
    if (display != 0) return std::nullopt;
    return Screen();
  }
  std::vector<DisplayMode> DisplayModes(int display) const override {
    if (display != 0) return {};
    return {Screen()};
  }
  int DisplayCount() const override { return 1; }

  // The browser owns the cursor, and a page keeps the mouse while a button is held anyway.
  void ApplyCursor(bool, bool, bool) override {}
  void CaptureMouse(bool capture) override { captured_ = capture; }

  bool PollMessages(std::vector<Message>* out) override {
    if (!surface_) return false;
    if (pending_.empty()) QueuePageChanges();
    if (pending_.empty()) return false;
    out->insert(out->end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;
  }

  double Seconds() const override { return emscripten_get_now() / 1000.0; }
  void Sleep(int) override {}  // a page's thread must not block: the next turn waits for the next frame

  bool CanCloseWindow() const override { return false; }

  // The page has no boxes: the report is the line under the window (its caption is the page's).
  void ShowMessageBox(MessageBoxIcon icon, const char* /*caption*/, const char* text, bool /*overWindow*/) override {
    ShowReportLine(text ? text : "", icon == MessageBoxIcon::Warning);
  }

  void RunLoop(std::function<bool()> turn) override {
    turn_ = std::move(turn);
    // The browser calls Turn once a frame; this call does not return.
    emscripten_set_main_loop_arg(&WebPlatform::Turn, this, 0, EM_TRUE);
  }

 private:
  static void Turn(void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    const double start = emscripten_get_now();
    const bool goOn = platform->turn_();
    RecordTurnTime(emscripten_get_now() - start);
    if (goOn) return;
    emscripten_cancel_main_loop();
    SayProgramEnded();
  }

  // The screen in CSS pixels, and in the pixels a canvas of its size would have.
  static DisplayMode CssScreen() {
    int width = 0, height = 0;
    emscripten_get_screen_size(&width, &height);
    return {width, height, 0};
  }
  static DisplayMode Screen() {
    const DisplayMode css = CssScreen();
    const float scale = PixelScaleFor(css.width, css.height);
    return {InPixels(css.width, scale), InPixels(css.height, scale), 0};
  }

  void SetCanvasSize(int width, int height) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
    width_ = width;
    height_ = height;
  }

  // What changed since the last turn without an event of its own: the windowed box's size (the
  // user drags its corner), a full screen the browser ended, files the page was given. The files
  // given before have been read by the messages that named them (each batch is handled before the
  // next poll): they go from memory, shown or refused. Where the program reads them on a thread of
  // its own, the newest stays until the next one comes (which stops the work on it).
  void QueuePageChanges() {
    RemoveHandedFiles(gfx::kCanStartThreads ? 1 : 0);
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // The box's new size, or the screen's new pixel ratio (the browser's zoom, another screen).
    const float scale = PixelScaleFor(cssWidth, cssHeight);
    const int width = InPixels(cssWidth, scale), height = InPixels(cssHeight, scale);
    if (BoxIsWindowed() && width > 0 && height > 0 && (width != width_ || height != height_ || scale != scale_)) {
      scale_ = scale;
      SetCanvasSize(width, height);
      Message m{MessageKind::Resized};
      m.width = width;
      m.height = height;
      pending_.push_back(m);
    }
    if (fullScreen_ && TakeFullScreenEnd()) {
      SizeCanvasCss(kCanvas, 0, 0);
      // Back to windowed the way Alt+Enter goes there, so the device follows.
      Message m{MessageKind::Char};
      m.key = Key::Enter;
      m.alt = true;
      pending_.push_back(m);
    }
    while (char* path = TakeGivenFile()) {
      Message m{MessageKind::FileDropped};
      m.path = path;
      std::free(path);
      pending_.push_back(m);
    }
  }

  // Mouse positions in canvas pixels (the canvas's CSS size times the pixel scale). The event's
  // whole client pixel stands for its centre; the canvas may start inside a pixel.
  void CanvasPoint(const EmscriptenMouseEvent& event, int* x, int* y) const {
    ClientToCanvas(double(event.clientX), double(event.clientY), x, y);
  }

  void ClientToCanvas(double clientX, double clientY, int* x, int* y) const {
    double left = 0.0, top = 0.0;
    CanvasOrigin(kCanvas, &left, &top);
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double sx = cssWidth > 0.0 ? width_ / cssWidth : 1.0, sy = cssHeight > 0.0 ? height_ / cssHeight : 1.0;
    *x = int(std::floor((clientX + 0.5 - left) * sx));
    *y = int(std::floor((clientY + 0.5 - top) * sy));
  }

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  void ListenToEvents(bool on) {
    void* self = on ? this : nullptr;
    const auto key = on ? &WebPlatform::OnKey : nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, key);
    // Presses and the wheel on the window's box (a fresh canvas may take the old one's place);
    // moves and releases anywhere, since a held button keeps the mouse.
    emscripten_set_mousedown_callback(kBox, self, EM_TRUE, on ? &WebPlatform::OnPress : nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE,
                                    on ? &WebPlatform::OnRelease : nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE,
                                      on ? &WebPlatform::OnMove : nullptr);
    emscripten_set_wheel_callback(kBox, self, EM_TRUE, on ? &WebPlatform::OnWheel : nullptr);
    // Touches on the box are the program's: the page neither scrolls nor zooms under them.
    const auto touch = on ? &WebPlatform::OnTouch : nullptr;
    emscripten_set_touchstart_callback(kBox, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kBox, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(kBox, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kBox, self, EM_TRUE, touch);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, on ? &WebPlatform::OnBlur : nullptr);
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (!TranslateKey(type, *event, &platform->pending_)) return EM_FALSE;
    return KeepsFromBrowser(*event);
  }

  // The program's keys are its own: F1 is not the browser's help, F3 finds nothing, F5 reloads
  // nothing, Home and the arrows do not scroll. The browser keeps its shortcuts (with Ctrl or Meta),
  // Tab, and the function keys the program does not use (F6's address bar, F11, F12's tools).
  static bool KeepsFromBrowser(const EmscriptenKeyboardEvent& event) {
    if (event.ctrlKey || event.metaKey) return false;
    switch (KeyFromDom(event)) {
      case Key::Tab: case Key::F6: case Key::F7: case Key::F9: case Key::F10: case Key::F11: case Key::F12:
        return false;
      default: return true;
    }
  }

  // A press on the box's resize grip is left to the browser, and so is the drag that follows it.
  static EM_BOOL OnPress(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (PressIsOnResizeGrip(kBox, event->clientX, event->clientY)) {
      platform->resizing_ = true;
      return EM_FALSE;
    }
    int x = 0, y = 0;
    platform->CanvasPoint(*event, &x, &y);
    if (!platform->Inside(x, y) || ButtonFromDom(event->button) == MouseButton::None) return EM_FALSE;
    platform->pending_.push_back(ButtonMessage(type, *event, x, y, emscripten_get_now(), &platform->clicks_));
    return EM_TRUE;
  }

  static EM_BOOL OnRelease(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (std::exchange(platform->resizing_, false)) return EM_FALSE;
    int x = 0, y = 0;
    platform->CanvasPoint(*event, &x, &y);
    if (!platform->captured_ && !platform->Inside(x, y)) return EM_FALSE;
    if (ButtonFromDom(event->button) == MouseButton::None) return EM_FALSE;
    platform->pending_.push_back(ButtonMessage(type, *event, x, y, emscripten_get_now(), &platform->clicks_));
    return EM_FALSE;
  }

  static EM_BOOL OnMove(int, const EmscriptenMouseEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (platform->resizing_) return EM_FALSE;
    int x = 0, y = 0;
    platform->CanvasPoint(*event, &x, &y);
    if (!platform->captured_ && !platform->Inside(x, y)) return EM_FALSE;
    Message m{MessageKind::MouseMove};
    m.x = x;
    m.y = y;
    m.buttonsHeld = static_cast<std::uint8_t>(event->buttons & (kLeftHeld | kRightHeld | kMiddleHeld));
    platform->pending_.push_back(m);
    return EM_FALSE;
  }

  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    Message m{MessageKind::Wheel};
    platform->CanvasPoint(event->mouse, &m.x, &m.y);
    m.wheelDelta = WheelDeltaFromDom(*event);
    m.buttonsHeld = static_cast<std::uint8_t>(event->mouse.buttons & (kLeftHeld | kRightHeld | kMiddleHeld));
    if (m.wheelDelta != 0) platform->pending_.push_back(m);
    return EM_TRUE;  // the wheel zooms the plane, not the page
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    const auto fingers = FingersDown(type, *event, [platform](double clientX, double clientY, int* x, int* y) {
      platform->ClientToCanvas(clientX, clientY, x, y);
    });
    platform->touches_.Update(fingers, emscripten_get_now(), &platform->clicks_, &platform->pending_);
    return EM_TRUE;
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebPlatform*>(self)->resizing_ = false;
    static_cast<WebPlatform*>(self)->pending_.push_back(Message{MessageKind::CaptureLost});
    return EM_FALSE;
  }

  bool started_ = false;
  std::unique_ptr<WebSurface> surface_;
  int width_ = 0, height_ = 0;  // the canvas's pixels
  float scale_ = 1.0f;          // the canvas's pixels to a CSS pixel
  bool fullScreen_ = false;
  bool captured_ = false;
  bool resizing_ = false;  // the user drags the box's resize grip
  ClickCounter clicks_;
  TouchGestures touches_;
  std::vector<Message> pending_;  // what the page's events gave since the last turn
  std::function<bool()> turn_;
};

}  // namespace

std::unique_ptr<Platform> MakePlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace fw

// The bytes of the program's memory in use, for whoever measures the page (Module._ProgramHeapInUse()).
extern "C" EMSCRIPTEN_KEEPALIVE double ProgramHeapInUse() { return double(mallinfo().uordblks); }
