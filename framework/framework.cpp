// The framework's lifecycle and main loop. Device callbacks run in fixed orders: a new device gets
// created + reset; a resize or full-screen toggle gets lost + reset; a device replacement gets
// lost + destroyed + created + reset; the end gets lost + destroyed. Failures are reported once,
// with their exit code, and never thrown.
#include "framework/framework.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/device_enumeration.h"
#include "framework/error_report.h"
#include "framework/screenshot.h"
#include "framework/sdl_messages.h"
#include "framework/statistics.h"
#include "framework/window_icon.h"

namespace fw {

namespace {

constexpr int kDefaultClientWidth = 640;  // the client area without width and height asked for
constexpr int kDefaultClientHeight = 480;
constexpr int kMinClientSide = 200;  // a windowed back buffer is never smaller on either side

// A status from a device callback, as the user hears of it: missing media stays missing media.
gfx::Status CreationFailure(gfx::Status s) {
  return s == gfx::kErrMediaNotFound ? s : gfx::kErrCreatingDeviceObjects;
}
gfx::Status ResetFailure(gfx::Status s) { return s == gfx::kErrMediaNotFound ? s : gfx::kErrResettingDeviceObjects; }

}  // namespace

Framework::Framework() : frameRate_(std::make_unique<FrameRateCounter>()) {}

Framework::~Framework() {
  Shutdown(exitCode_);
  if (initialized_) SDL_Quit();
}

void Framework::DeviceLost() const {
  if (app_.deviceLost) app_.deviceLost(app_.context);
}
void Framework::DeviceDestroyed() const {
  if (app_.deviceDestroyed) app_.deviceDestroyed(app_.context);
}

void Framework::ReportStatus(gfx::Status status) {
  ReportOptions options;
  options.showMessageBox = showMsgBoxes_;
  options.caption = window_ ? title_.c_str() : nullptr;
  options.parent = window_;
  int code = ReportError(status, options);
  // The reference-rasterizer warning leaves an earlier exit code alone.
  if (status != gfx::kWarnSwitchedToRef) exitCode_ = code;
}

// ---- Start-up ------------------------------------------------------------------------------

int Framework::Run(const AppDesc& desc, int argc, char** argv) {
  Start(desc, argc, argv);
  MainLoop();
  Shutdown(exitCode_);
  return exitCode_;
}

gfx::Status Framework::Start(const AppDesc& desc, int argc, char** argv) {
  app_ = desc;
  gfx::Status status = Init(argc, argv);
  if (gfx::Succeeded(status)) status = CreateAppWindow();
  if (gfx::Succeeded(status)) status = CreateAppDevice();
  return status;
}

gfx::Status Framework::Init(int argc, char** argv) {
  showMsgBoxes_ = !app_.noErrorMessageBoxes;
  if (argc > 0 && argv) {
    options_ = ParseCommandLine(argc, argv);
    TraceUnrecognizedFlags(options_);
    if (options_.noErrorMsgBoxes) showMsgBoxes_ = false;
  }
  // A program started without a display must say so rather than run invisibly: SDL's offscreen
  // and dummy drivers count only when asked for by name.
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "wangtiles: %s\n", SDL_GetError());
    startupFailed_ = true;
    ReportStatus(gfx::kErrNoVideo);
    return gfx::kErrNoVideo;
  }
  initialized_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool headless = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  if (headless && !(wanted && !std::strcmp(wanted, driver))) {
    std::fprintf(stderr, "wangtiles: no display (set DISPLAY, or run under xvfb-run)\n");
    startupFailed_ = true;
    showMsgBoxes_ = false;  // a box cannot be shown without a display either
    ReportStatus(gfx::kErrNoVideo);
    return gfx::kErrNoVideo;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  clockStart_ = SDL_GetPerformanceCounter();
  lastNow_ = 0.0;
  return gfx::kOk;
}

gfx::Status Framework::CreateAppWindow() {
  if (startupFailed_ || !initialized_) return gfx::kErrNoVideo;
  title_ = std::string(app_.title ? app_.title : "wangtiles").substr(0, 255);
  int x = app_.x.value_or(SDL_WINDOWPOS_UNDEFINED);
  int y = app_.y.value_or(SDL_WINDOWPOS_UNDEFINED);
  int width = options_.width > 0 ? options_.width : kDefaultClientWidth;
  int height = options_.height > 0 ? options_.height : kDefaultClientHeight;
  if (options_.startX) x = *options_.startX;
  if (options_.startY) y = *options_.startY;
  window_ = SDL_CreateWindow(title_.c_str(), x, y, std::max(width, kMinClientSide), std::max(height, kMinClientSide),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    std::fprintf(stderr, "wangtiles: %s\n", SDL_GetError());
    startupFailed_ = true;
    ReportStatus(gfx::kErrNoVideo);
    return gfx::kErrNoVideo;
  }
  SDL_SetWindowMinimumSize(window_, kMinClientSide, kMinClientSide);
  SetWindowIcon(window_);
  return gfx::kOk;
}

gfx::Status Framework::CreateAppDevice() {
  if (startupFailed_ || !window_) return gfx::kErrNoVideo;

  // The request, then the command line's overrides.
  DeviceRequest request;
  request.adapterOrdinal = options_.adapter.value_or(app_.adapter);
  request.windowed = options_.ResolvedWindowed().value_or(!app_.fullScreen);
  request.width = options_.width > 0 ? options_.width : app_.width > 0 ? app_.width : kDefaultClientWidth;
  request.height = options_.height > 0 ? options_.height : app_.height > 0 ? app_.height : kDefaultClientHeight;
  std::optional<gfx::DeviceType> forced = options_.ResolvedDeviceType();
  request.forceReference = forced == gfx::DeviceType::Reference;
  request.forceHardware = forced == gfx::DeviceType::Hardware;
  request.behaviorFlags = options_.ResolvedVertexProcessing().value_or(0);

  std::vector<DeviceCombo> combos = EnumerateCombos(ProbeDeviceTypes(window_), app_.acceptDevice, app_.context);
  DeviceCombo combo;
  if (!ChooseCombo(combos, request, &combo)) {
    startupFailed_ = true;
    ReportStatus(gfx::kErrNoCompatibleDevice);
    return gfx::kErrNoCompatibleDevice;
  }
  // Only the reference device qualifies and nobody asked for it: say so, then go on.
  if (combo.deviceType == gfx::DeviceType::Reference && !request.forceReference) {
    ReportStatus(gfx::kWarnSwitchedToRef);
  }

  DeviceSettings settings;
  settings.adapterOrdinal = combo.adapterOrdinal;
  settings.deviceType = combo.deviceType;
  settings.adapterFormat = combo.adapterFormat;
  settings.backBufferFormat = combo.backBufferFormat;
  settings.windowed = request.windowed;
  settings.backBufferWidth = std::max(request.width, kMinClientSide);
  settings.backBufferHeight = std::max(request.height, kMinClientSide);
  if (!request.windowed && options_.width <= 0 && options_.height <= 0) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(combo.adapterOrdinal, &desktop) == 0) {
      settings.backBufferWidth = desktop.w;
      settings.backBufferHeight = desktop.h;
    }
  }
  settings.presentInterval = request.windowed ? PresentInterval::Immediate : PresentInterval::Default;
  if (request.behaviorFlags) settings.behaviorFlags = request.behaviorFlags;
  if (app_.modifyDeviceSettings) app_.modifyDeviceSettings(&settings, combo.caps, app_.context);

  gfx::Status status = CreateDeviceFromSettings(settings, true);
  if (gfx::Failed(status)) startupFailed_ = true;
  return status;
}

// ---- Device lifecycle ----------------------------------------------------------------------

gfx::Status Framework::ApplyWindowForSettings(const DeviceSettings& settings) {
  if (!window_) return gfx::kOk;
  if (settings.windowed) {
    SDL_SetWindowFullscreen(window_, 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != settings.backBufferWidth || h != settings.backBufferHeight) {
      SDL_SetWindowSize(window_, settings.backBufferWidth, settings.backBufferHeight);
    }
  } else {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(settings.adapterOrdinal, &mode) == 0) {
      mode.w = settings.backBufferWidth;
      mode.h = settings.backBufferHeight;
      SDL_SetWindowDisplayMode(window_, &mode);
    }
    SDL_SetWindowSize(window_, settings.backBufferWidth, settings.backBufferHeight);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) return gfx::kErrResettingDevice;
  }
  return gfx::kOk;
}

void Framework::ApplyCursorSettings() {
  if (!window_) return;
  bool fullScreen = !settings_.windowed;
  if (fullScreen && !app_.hideCursorInFullScreen) SDL_ShowCursor(SDL_ENABLE);
  SDL_SetWindowGrab(window_, fullScreen && !app_.freeCursorInFullScreen ? SDL_TRUE : SDL_FALSE);
}

void Framework::UpdateStatistics() {
  BackBufferDesc bb = BackBuffer();
  frameRate_->SetFixedPart(FrameStatsFixedPart(bb.width, bb.height, settings_.backBufferFormat, settings_.adapterFormat,
                                         settings_.autoDepthStencil, settings_.depthStencilFormat,
                                         settings_.multisampleCount));
  deviceStats_ = DeviceStatsString(settings_.deviceType, settings_.behaviorFlags,
                                   device_ ? device_->Description() : std::string());
}

BackBufferDesc Framework::BackBuffer() const {
  BackBufferDesc desc;
  if (device_) {
    desc.width = device_->BackBufferWidth();
    desc.height = device_->BackBufferHeight();
  } else {
    desc.width = settings_.backBufferWidth;
    desc.height = settings_.backBufferHeight;
  }
  desc.format = settings_.backBufferFormat;
  return desc;
}

void Framework::ApplyWindowOrFallBack(const DeviceSettings& settings) {
  settings_ = settings;
  if (gfx::Failed(ApplyWindowForSettings(settings))) {
    settings_.windowed = true;
    ApplyWindowForSettings(settings_);
  }
  if (settings_.windowed && window_) {
    SDL_GetWindowSize(window_, &settings_.backBufferWidth, &settings_.backBufferHeight);
  }
}

gfx::Status Framework::FailDeviceCreation(gfx::Status status, bool firstCreation) {
  ReportStatus(status);
  ReleaseDevice();
  if (!firstCreation) Shutdown(exitCode_);
  return status;
}

gfx::Status Framework::CreateDeviceFromSettings(const DeviceSettings& settings, bool firstCreation) {
  ApplyWindowOrFallBack(settings);

  gfx::DeviceDesc desc;
  desc.window = window_;
  desc.adapterOrdinal = settings_.adapterOrdinal;
  desc.width = settings_.backBufferWidth;
  desc.height = settings_.backBufferHeight;
  desc.vsync = settings_.presentInterval == PresentInterval::Default;
  gfx::Status status = gfx::CreateDevice(settings_.deviceType, desc, &device_);
  if (gfx::Failed(status)) return FailDeviceCreation(gfx::kErrCreatingDevice, firstCreation);
  UpdateStatistics();
  wireframe_ = false;

  // The framework's own device objects come first; without them the application is not called.
  gfx::FontDesc guiFontDesc;
  guiFontDesc.height = 14;
  status = gfx::Font::Create(*device_, guiFontDesc, &guiFont_);
  if (gfx::Failed(status)) return FailDeviceCreation(CreationFailure(status), firstCreation);

  BackBufferDesc bb = BackBuffer();
  if (app_.deviceCreated) {
    status = app_.deviceCreated(device_.get(), bb, app_.context);
    if (gfx::Failed(status)) {
      DeviceLost();
      DeviceDestroyed();
      return FailDeviceCreation(CreationFailure(status), firstCreation);
    }
  }
  deviceObjects_ = DeviceObjects::Created;

  gfx::Sprite::Create(*device_, &guiSprite_);
  if (app_.deviceReset) {
    status = app_.deviceReset(device_.get(), bb, app_.context);
    if (gfx::Failed(status)) {
      ReportStatus(ResetFailure(status));
      // No lost call now: the end of the program makes it.
      quit_ = true;
      return ResetFailure(status);
    }
  }
  deviceObjects_ = DeviceObjects::Reset;

  if (window_ && !windowShown_) {
    SDL_ShowWindow(window_);
    windowShown_ = true;
  }
  ApplyCursorSettings();
  return gfx::kOk;
}

// Releases the device after the framework's own objects; objects still alive on it are a leak,
// reported as such.
void Framework::ReleaseDevice() {
  if (!device_) return;
  guiSprite_.reset();
  guiFont_.reset();
  gfx::Status status = gfx::ReleaseDevice(device_);
  if (gfx::Failed(status)) ReportStatus(status);
  deviceObjects_ = DeviceObjects::None;
}

gfx::Status Framework::ResetDevice(const DeviceSettings& settings) {
  if (!device_) return gfx::kErrInvalidCall;
  // Lost: the application first, then the framework's own sprite.
  DeviceLost();
  guiSprite_.reset();
  if (guiFont_) guiFont_->OnLostDevice();
  if (deviceObjects_ == DeviceObjects::Reset) deviceObjects_ = DeviceObjects::Created;

  ApplyWindowOrFallBack(settings);
  gfx::Status status = device_->Reset(settings_.backBufferWidth, settings_.backBufferHeight,
                                      settings_.presentInterval == PresentInterval::Default);
  if (gfx::Failed(status)) {
    // The device could not be reset: make a new one instead.
    DeviceDestroyed();
    ReleaseDevice();
    return CreateDeviceFromSettings(settings_, false);
  }
  UpdateStatistics();
  wireframe_ = false;  // a reset device draws solid again
  if (guiFont_) guiFont_->OnResetDevice();
  gfx::Sprite::Create(*device_, &guiSprite_);
  if (app_.deviceReset) {
    status = app_.deviceReset(device_.get(), BackBuffer(), app_.context);
    if (gfx::Failed(status)) {
      DeviceLost();
      ReportStatus(ResetFailure(status));
      Shutdown(exitCode_);
      return ResetFailure(status);
    }
  }
  deviceObjects_ = DeviceObjects::Reset;
  ApplyCursorSettings();
  return gfx::kOk;
}

gfx::Status Framework::ReplaceDevice(const DeviceSettings& settings) {
  if (device_) {
    if (deviceObjects_ != DeviceObjects::None) {
      DeviceLost();
      DeviceDestroyed();
    }
    ReleaseDevice();
  }
  return CreateDeviceFromSettings(settings, false);
}

gfx::Status Framework::ChangeDevice(const DeviceSettings& settings) {
  bool sameDevice = device_ && settings.adapterOrdinal == settings_.adapterOrdinal &&
                    settings.deviceType == settings_.deviceType && settings.behaviorFlags == settings_.behaviorFlags;
  // Rendering and time stand still while the device changes.
  bool wasPaused = renderingPaused_;
  renderingPaused_ = true;
  gfx::Status status = sameDevice ? ResetDevice(settings) : ReplaceDevice(settings);
  renderingPaused_ = wasPaused;
  skipElapsed_ = true;  // the next frame reports no elapsed time for the change
  return status;
}

gfx::Status Framework::ResizeBackBuffer(int width, int height) {
  if (!device_ || !settings_.windowed) return gfx::kOk;
  width = std::max(width, kMinClientSide);
  height = std::max(height, kMinClientSide);
  if (width == device_->BackBufferWidth() && height == device_->BackBufferHeight()) return gfx::kOk;
  DeviceSettings settings = settings_;
  settings.backBufferWidth = width;
  settings.backBufferHeight = height;
  return ResetDevice(settings);
}

gfx::Status Framework::ToggleFullScreen() {
  if (!device_) return gfx::kErrInvalidCall;
  DeviceSettings settings = settings_;
  settings.windowed = !settings_.windowed;
  if (settings.windowed) {
    settings.backBufferWidth = windowedWidth_;
    settings.backBufferHeight = windowedHeight_;
    settings.presentInterval = PresentInterval::Immediate;
  } else {
    windowedWidth_ = device_->BackBufferWidth();
    windowedHeight_ = device_->BackBufferHeight();
    SDL_DisplayMode desktop;
    if (window_ && SDL_GetDesktopDisplayMode(settings.adapterOrdinal, &desktop) == 0) {
      settings.backBufferWidth = desktop.w;
      settings.backBufferHeight = desktop.h;
    }
    settings.presentInterval = PresentInterval::Default;
  }
  return ChangeDevice(settings);
}

gfx::Status Framework::ToggleReference() {
  if (!device_) return gfx::kErrInvalidCall;
  DeviceSettings settings = settings_;
  settings.deviceType = settings_.deviceType == gfx::DeviceType::Hardware ? gfx::DeviceType::Reference
                                                                          : gfx::DeviceType::Hardware;
  return ChangeDevice(settings);
}

void Framework::SetShowSettingsDialog(bool show) {
  if (!show) {
    settingsDialog_.Close();
    return;
  }
  if (settingsDialog_.IsShown() || !device_) return;
  std::vector<DisplayMode> modes;
  int count = SDL_GetNumDisplayModes(settings_.adapterOrdinal);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(settings_.adapterOrdinal, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
  }
  settingsDialog_.Open(settings_, std::move(modes));
}

bool Framework::IsSettingsDialogShown() const { return settingsDialog_.IsShown(); }

void Framework::Shutdown(int exitCode) {
  exitCode_ = exitCode;
  quit_ = true;
  if (device_) {
    if (deviceObjects_ != DeviceObjects::None) {
      DeviceLost();
      DeviceDestroyed();
    }
    ReleaseDevice();
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

// ---- Main loop -----------------------------------------------------------------------------

void Framework::HandleHotkeys(const Message& m) {
  if (m.kind == MessageKind::Char && m.key == Key::Enter && m.alt) {
    ToggleFullScreen();
    return;
  }
  if (m.kind != MessageKind::KeyDown) return;
  switch (m.key) {
    case Key::Escape: ProcessMessage(Message{MessageKind::Close}); break;
    case Key::Pause:
      timePaused_ = !timePaused_;
      break;
    case Key::F2: SetShowSettingsDialog(!IsSettingsDialogShown()); break;
    case Key::F3: ToggleReference(); break;
    case Key::F8:
      wireframe_ = !wireframe_;
      if (device_) {
        gfx::RenderState rs = device_->GetRenderState();
        rs.fillMode = wireframe_ ? gfx::FillMode::Wireframe : gfx::FillMode::Solid;
        device_->SetRenderState(rs);
      }
      break;
    default: break;
  }
}

void Framework::ProcessMessage(const Message& m) {
  // The framework's own window handling that nothing may stop.
  switch (m.kind) {
    case MessageKind::Resized:
      minimized_ = false;
      ResizeBackBuffer(m.width, m.height);
      break;
    case MessageKind::Minimized: minimized_ = true; break;
    case MessageKind::Restored: minimized_ = false; break;
    default: break;
  }
  if (quit_) return;
  if (m.kind == MessageKind::Close) {
    Shutdown(exitCode_);
    return;
  }
  // While no frames are drawn, an exposed window gets the last frame again, with the last times.
  if (m.kind == MessageKind::Paint && (renderingPaused_ || minimized_) && deviceObjects_ == DeviceObjects::Reset) {
    RenderAndPresent(time_, lastElapsed_);
  }

  // Mouse capture follows the buttons, as the camera and the GUI expect.
  if (m.kind == MessageKind::ButtonDown || m.kind == MessageKind::DoubleClick) SDL_CaptureMouse(SDL_TRUE);
  if (m.kind == MessageKind::ButtonUp && m.buttonsHeld == 0) SDL_CaptureMouse(SDL_FALSE);

  if (settingsDialog_.IsShown()) {
    // The settings dialog takes every message while shown; OK applies its choice.
    settingsDialog_.HandleMessage(m);
    if (std::optional<DeviceSettings> chosen = settingsDialog_.TakeResult()) ChangeDevice(*chosen);
    return;
  }

  bool isKey = m.kind == MessageKind::KeyDown || m.kind == MessageKind::KeyUp;
  if (isKey && app_.keyboard) app_.keyboard(m.key, m.kind == MessageKind::KeyDown, m.alt, app_.context);
  bool noFurtherProcessing = false;
  if (app_.message) app_.message(m, &noFurtherProcessing, app_.context);
  if (noFurtherProcessing || quit_) return;
  if (!app_.noDefaultHotkeys) HandleHotkeys(m);
}

void Framework::RenderAndPresent(double time, float elapsed) {
  if (!device_ || deviceObjects_ != DeviceObjects::Reset) return;
  if (settingsDialog_.IsShown()) {
    device_->Clear(kSettingsBackgroundColor, 1.0f);
    if (gfx::Succeeded(device_->BeginScene())) {
      if (guiSprite_ && guiFont_) {
        settingsDialog_.Render(*guiSprite_, *guiFont_, device_->BackBufferWidth(), device_->BackBufferHeight());
      }
      device_->EndScene();
    }
  } else if (app_.frameRender) {
    app_.frameRender(device_.get(), time, elapsed, app_.context);
  }
  if (options_.screenshotPath) device_->ReadBack(&lastFrame_);
  device_->Present();
}

bool Framework::RunOneTurn() {
  if (quit_) return false;
  SDL_Event event;
  while (!quit_ && SDL_PollEvent(&event)) {
    messages_.clear();
    TranslateEvent(event, &messages_);
    for (const Message& m : messages_) {
      ProcessMessage(m);
      if (quit_) break;
    }
  }
  if (quit_ || !device_) return !quit_;

  // Time: the performance counter, or a constant step per frame; paused time stands still.
  double now = double(SDL_GetPerformanceCounter() - clockStart_) / double(SDL_GetPerformanceFrequency());
  double step = options_.constantFrameTime ? double(*options_.constantFrameTime) : now - lastNow_;
  lastNow_ = now;
  if (skipElapsed_) step = 0.0;  // a device change stood still; it is not frame time
  skipElapsed_ = false;
  float elapsed = 0.0f;
  if (!timePaused_) {
    time_ += step;
    elapsed = float(step);
  }
  lastElapsed_ = elapsed;

  if (!settingsDialog_.IsShown() && app_.frameMove) app_.frameMove(device_.get(), time_, elapsed, app_.context);
  if (quit_) return false;
  if (!minimized_ && !renderingPaused_) {
    frameRate_->Update(double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()));
    RenderAndPresent(time_, elapsed);
  } else {
    SDL_Delay(10);  // nothing to draw: don't spin
  }
  ++frameCount_;
  if (options_.quitAfterFrame > 0 && frameCount_ > options_.quitAfterFrame) {
    Shutdown(exitCode_);
    return false;
  }
  return true;
}

void Framework::WriteScreenshot() {
  if (!options_.screenshotPath || lastFrame_.empty()) return;
  if (!WritePng(*options_.screenshotPath, lastFrame_)) {
    std::fprintf(stderr, "wangtiles: could not write the screenshot to %s\n", options_.screenshotPath->c_str());
  }
}

gfx::Status Framework::MainLoop() {
  if (startupFailed_ || !device_) {
    if (exitCode_ == 0) exitCode_ = 1;
    return gfx::kErrFail;
  }
  while (RunOneTurn()) {
  }
  WriteScreenshot();
  lastFrame_ = gfx::Image();
  return gfx::kOk;
}

}  // namespace fw
