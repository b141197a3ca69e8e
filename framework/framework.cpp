// The framework's lifecycle and main loop. Device callbacks run in fixed orders: a new device gets
// created + reset; a resize or full-screen toggle gets lost + reset; a device replacement gets
// lost + destroyed + created + reset; the end gets lost + destroyed. Failures are reported once,
// with their exit code, and never thrown. The window, its modes, the cursor, the messages and
// the clock come from the platform (platform.h); nothing here calls the window system itself.
#include "framework/framework.h"
#include "framework/usage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/device_enumeration.h"
#include "framework/error_report.h"
#include "framework/media_search.h"
#include "framework/screenshot.h"
#include "framework/statistics.h"
#include "image/standard_streams.h"
#include "gfx/thread_support.h"

namespace fw {

namespace {

constexpr int kDefaultClientWidth = 640;  // the client area without width and height asked for
constexpr int kDefaultClientHeight = 480;
constexpr int kMinClientSide = 200;  // a windowed back buffer is never smaller on either side
const gfx::FontDesc kGuiFontDesc{.height = 14};

// A status from a device callback, as the user hears of it: missing media stays missing media.
gfx::Status CreationFailure(gfx::Status s) {
  return s == gfx::kErrMediaNotFound ? s : gfx::kErrCreatingDeviceObjects;
}
gfx::Status ResetFailure(gfx::Status s) { return s == gfx::kErrMediaNotFound ? s : gfx::kErrResettingDeviceObjects; }

}  // namespace

Framework::Framework(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)), frameRate_(std::make_unique<FrameRateCounter>()) {}

Framework::~Framework() { Shutdown(exitCode_); }

void Framework::DeviceLost() const {
  if (app_.deviceLost) app_.deviceLost(app_.context);
}
void Framework::DeviceDestroyed() const {
  if (app_.deviceDestroyed) app_.deviceDestroyed(app_.context);
}

ReportOptions Framework::ReportBox(const char* note) const {
  // A box over a window not yet shown has nothing to stay above; SDL's X11 box is then placed
  // on the screen by itself, where with a parent it lands offset by the parent's position twice
  // (off the screen's right edge for a centred window and a long line).
  const bool overWindow = windowShown_ && platform_->Surface();
  return {.showMessageBox = showMsgBoxes_,
          .caption = platform_->Surface() ? title_.c_str() : nullptr,
          .showBox = [platform = platform_.get(), overWindow](MessageBoxIcon icon, const char* caption,
                                                              const char* text) {
            platform->ShowMessageBox(icon, caption, text, overWindow);
          },
          .note = note,
          .message = failureMessage_.c_str()};
}

void Framework::ReportStatus(gfx::Status status) {
  ReportOptions options = ReportBox();
  if (status == gfx::kWarnSwitchedToRef) options.message = nullptr;  // a warning, not the failure named
  int code = ReportError(status, options);
  if (status != gfx::kWarnSwitchedToRef) failureMessage_.clear();
  // The reference-rasterizer warning leaves an earlier exit code alone.
  if (status != gfx::kWarnSwitchedToRef) exitCode_ = code;
}

void Framework::ReportUndoneChange(gfx::Status status, const DeviceSettings& restored) {
  const char* note = restored.deviceType == gfx::DeviceType::Reference ? "Going back to the reference rasterizer."
                                                                       : "Going back to the OpenGL device.";
  ReportError(status, ReportBox(note));  // the program goes on: the exit code stays
  failureMessage_.clear();
}

// ---- Start-up ------------------------------------------------------------------------------

int Framework::Run(int argc, char** argv) {
  Start(app_, argc, argv);
  if (answered_) return exitCode_;  // --help or --version: no window (1 when it could not be written)
  MainLoop();
  Shutdown(exitCode_);
  platform_->Stop();  // nothing of the window system outlives the run, whatever the caller keeps
  return exitCode_;
}

gfx::Status Framework::Start(const AppDesc& desc, int argc, char** argv) {
  app_ = desc;
  frameCountHeld_ = false;
  gfx::Status status = Init(argc, argv);
  if (answered_) return gfx::kOk;
  // The work that needs no device goes on while the window and the device are made, for the pixel
  // scale the window system starts with.
  pixelScale_ = platform_->PixelScale();
  if (gfx::Succeeded(status)) StartPreparation();
  if (gfx::Succeeded(status)) status = CreateAppWindow();
  if (gfx::Succeeded(status)) status = CreateAppDevice();
  return status;
}

void Framework::StartPreparation() {
  if (preparation_.valid()) return;
  // Without threads the work is done where FinishPreparation first waits for it.
  const std::launch launch = gfx::kCanStartThreads ? std::launch::async : std::launch::deferred;
  preparation_ = std::async(launch, [this] {
    preparedGuiFont_ = gfx::PrepareGlyphAtlas(gfx::AtPixelScale(kGuiFontDesc, PixelScale()));
    if (app_.prepare) app_.prepare(app_.context);
  });
}

void Framework::FinishPreparation() {
  if (preparation_.valid()) preparation_.get();
}

gfx::Status Framework::Init(int argc, char** argv) {
  showMsgBoxes_ = !app_.noErrorMessageBoxes;
  if (argc > 0 && argv) {
    options_ = ParseCommandLine(argc, argv, app_.options);
    if (options_.showHelp || options_.showVersion) {
      const std::string dataDir = InstalledDataDir(CurrentMediaSearchContext().programPath);
      // A text longer than stdout's buffer is partly written inside puts: its failure's reason is
      // kept from there, as the flush after it finds only the stream's error mark.
      errno = 0;
      const bool written = std::puts((options_.showHelp ? UsageText(app_.summary, app_.optionsHelp, app_.controlsHelp, dataDir.c_str())
                                                        : VersionText())
                                         .c_str()) >= 0;
      const int writeError = errno;
      answered_ = true;
      std::string error = gfx::FlushStandardOutput();
      if (!written && writeError != 0) error = std::strerror(writeError);
      if (!error.empty()) {
        std::fprintf(stderr, "wangtiles: cannot write the %s: %s\n", options_.showHelp ? "help" : "version", error.c_str());
        exitCode_ = 1;
      }
      return gfx::kOk;
    }
    if (app_.commandLine) app_.commandLine(options_.appWords, app_.context);
    WarnAboutIgnoredWords(options_, app_.options);
    TraceUnrecognizedFlags(options_);
    if (options_.noErrorMsgBoxes) showMsgBoxes_ = false;
  }
  switch (platform_->Start()) {
    case PlatformStart::Ok: break;
    case PlatformStart::NoDisplay:
      showMsgBoxes_ = false;  // a box cannot be shown without a display either
      [[fallthrough]];
    case PlatformStart::NoVideo:
      startupFailed_ = true;
      ReportStatus(gfx::kErrNoVideo);
      return gfx::kErrNoVideo;
  }
  initialized_ = true;
  // An adapter that is not there is not asked for: the device goes where it would without one
  // (one below 0 was told of with the other words).
  if (options_.adapter && *options_.adapter < 0) options_.adapter.reset();
  if (const int displays = platform_->DisplayCount(); options_.adapter && *options_.adapter >= displays) {
    if (displays == 1) {
      std::fprintf(stderr, "wangtiles: ignoring option 'adapter:%d' without a usable value (there is one display, 0; see --help)\n",
                   *options_.adapter);
    } else {
      std::fprintf(stderr, "wangtiles: ignoring option 'adapter:%d' without a usable value (the displays are 0 to %d; see --help)\n",
                   *options_.adapter, displays - 1);
    }
    options_.adapter.reset();
  }
  clockStart_ = platform_->Seconds();
  lastNow_ = 0.0;
  return gfx::kOk;
}

gfx::Status Framework::CreateAppWindow() {
  if (startupFailed_ || !initialized_) return gfx::kErrNoVideo;
  title_ = std::string(app_.title ? app_.title : "wangtiles").substr(0, 255);
  // A size beyond the display cannot be shown (and far beyond it cannot be made at all): it is
  // cut to the display's, with a line that says so.
  if (std::optional<DisplayMode> desktop = platform_->DesktopMode(options_.adapter.value_or(app_.adapter))) {
    // (The display's pixels in the window system's units, those of the size asked for.)
    if (const float scale = platform_->PixelScale(); scale != 1.0f) {
      desktop->width = int(float(desktop->width) / scale);
      desktop->height = int(float(desktop->height) / scale);
    }
    const int askedWidth = options_.width > 0 ? options_.width : kDefaultClientWidth;
    const int askedHeight = options_.height > 0 ? options_.height : kDefaultClientHeight;
    if (askedWidth > desktop->width || askedHeight > desktop->height) {
      if (options_.width > desktop->width) options_.width = desktop->width;
      if (options_.height > desktop->height) options_.height = desktop->height;
      std::fprintf(stderr, "wangtiles: a %d x %d window is larger than the %d x %d display; using %d x %d\n",
                   askedWidth, askedHeight, desktop->width, desktop->height, std::min(askedWidth, desktop->width),
                   std::min(askedHeight, desktop->height));
    }
  }
  std::optional<int> x = app_.x, y = app_.y;
  int width = options_.width > 0 ? options_.width : kDefaultClientWidth;
  int height = options_.height > 0 ? options_.height : kDefaultClientHeight;
  if (options_.startX) x = *options_.startX;
  if (options_.startY) y = *options_.startY;
  if (!platform_->CreateWindow({.title = title_,
                                .x = x,
                                .y = y,
                                .width = std::max(width, kMinClientSide),
                                .height = std::max(height, kMinClientSide),
                                .minSide = kMinClientSide,
                                .openGl = options_.ResolvedDeviceType() != gfx::DeviceType::Reference})) {
    startupFailed_ = true;
    ReportStatus(gfx::kErrNoVideo);
    return gfx::kErrNoVideo;
  }
  return gfx::kOk;
}

gfx::Status Framework::CreateAppDevice() {
  if (startupFailed_ || !platform_->Surface()) return gfx::kErrNoVideo;

  // The request, then the command line's overrides.
  std::optional<gfx::DeviceType> forced = options_.ResolvedDeviceType();
  const DeviceRequest request{
      .adapterOrdinal = options_.adapter.value_or(app_.adapter),
      .windowed = options_.ResolvedWindowed().value_or(!app_.fullScreen),
      .width = options_.width > 0 ? options_.width : app_.width > 0 ? app_.width : kDefaultClientWidth,
      .height = options_.height > 0 ? options_.height : app_.height > 0 ? app_.height : kDefaultClientHeight,
      .forceHardware = forced == gfx::DeviceType::Hardware,
      .forceReference = forced == gfx::DeviceType::Reference,
      .behaviorFlags = options_.ResolvedVertexProcessing().value_or(0),
  };

  // The OpenGL device is made once: its caps take part in the choice, and it is the device if
  // chosen (a second context only to learn the caps would cost a context creation more).
  if (!request.forceReference) {
    const gfx::DeviceDesc desc{.surface = platform_->Surface(), .adapterOrdinal = request.adapterOrdinal};
    if (gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &startHardware_))) startHardware_.reset();
  }
  std::vector<DeviceCombo> combos = EnumerateCombos(ProbeDeviceTypes(startHardware_.get(), platform_->DisplayCount()),
                                                    app_.acceptDevice, app_.context);
  DeviceCombo combo;
  if (!ChooseCombo(combos, request, &combo)) {
    startHardware_.reset();
    startupFailed_ = true;
    ReportStatus(gfx::kErrNoCompatibleDevice);
    return gfx::kErrNoCompatibleDevice;
  }
  // Only the reference device qualifies and nobody asked for it: say so, then go on.
  if (combo.deviceType == gfx::DeviceType::Reference && !request.forceReference) {
    ReportStatus(gfx::kWarnSwitchedToRef);
  }

  // The size asked for is in the window system's units, the back buffer's in pixels.
  const auto inPixels = [scale = platform_->PixelScale()](int side) {
    return scale == 1.0f ? side : int(std::lround(float(side) * scale));
  };
  DeviceSettings settings{
      .adapterOrdinal = combo.adapterOrdinal,
      .deviceType = combo.deviceType,
      .adapterFormat = combo.adapterFormat,
      .backBufferWidth = inPixels(std::max(request.width, kMinClientSide)),
      .backBufferHeight = inPixels(std::max(request.height, kMinClientSide)),
      .backBufferFormat = combo.backBufferFormat,
      .windowed = request.windowed,
      .presentInterval = request.windowed ? PresentInterval::Immediate : PresentInterval::Default,
  };
  if (!request.windowed && options_.width <= 0 && options_.height <= 0) {
    if (std::optional<DisplayMode> desktop = platform_->DesktopMode(combo.adapterOrdinal)) {
      settings.backBufferWidth = desktop->width;
      settings.backBufferHeight = desktop->height;
    }
  }
  if (request.behaviorFlags) settings.behaviorFlags = request.behaviorFlags;
  if (app_.modifyDeviceSettings) app_.modifyDeviceSettings(&settings, combo.caps, app_.context);

  gfx::Status status = CreateDeviceFromSettings(settings, OnFailure::EndStartUp);
  if (gfx::Failed(status)) startupFailed_ = true;
  return status;
}

// ---- Device lifecycle ----------------------------------------------------------------------

gfx::Status Framework::ApplyWindowForSettings(const DeviceSettings& settings) {
  if (!platform_->Surface()) return gfx::kOk;
  if (settings.windowed) {
    platform_->SetWindowed(settings.backBufferWidth, settings.backBufferHeight);
    return gfx::kOk;
  }
  std::optional<DisplayMode> taken = platform_->SetFullScreen(
      settings.adapterOrdinal, {settings.backBufferWidth, settings.backBufferHeight, settings.refreshRate});
  if (!taken) return gfx::kErrResettingDevice;
  // The display runs at the mode closest to the one asked for, which the window covers: the back
  // buffer takes its size (else the picture is stretched over the screen and the mouse, read in
  // the window's pixels, misses what it points at), and the dialog shows its rate.
  settings_.backBufferWidth = taken->width;
  settings_.backBufferHeight = taken->height;
  settings_.refreshRate = taken->refreshRate;
  return gfx::kOk;
}

void Framework::ApplyCursorSettings() {
  platform_->ApplyCursor(!settings_.windowed, !app_.hideCursorInFullScreen, !app_.freeCursorInFullScreen);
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
  return {.width = device_ ? device_->BackBufferWidth() : settings_.backBufferWidth,
          .height = device_ ? device_->BackBufferHeight() : settings_.backBufferHeight,
          .format = settings_.backBufferFormat};
}

void Framework::ApplyWindowOrFallBack(const DeviceSettings& settings) {
  settings_ = settings;
  if (gfx::Failed(ApplyWindowForSettings(settings))) {
    settings_.windowed = true;
    ApplyWindowForSettings(settings_);
  }
  if (settings_.windowed) platform_->ClientSize(&settings_.backBufferWidth, &settings_.backBufferHeight);
  pixelScale_ = platform_->PixelScale();
  settingsDialog_.SetScale(PixelScale());
}

gfx::Status Framework::FailDeviceCreation(gfx::Status status, OnFailure onFailure) {
  if (onFailure != OnFailure::GiveBack) ReportStatus(status);
  ReleaseDevice();
  if (onFailure == OnFailure::ShutDown) Shutdown(exitCode_);
  return status;
}

gfx::Status Framework::CreateDeviceFromSettings(const DeviceSettings& settings, OnFailure onFailure) {
  // A window made for the reference device alone (forceref) is made again for OpenGL when the
  // hardware device is first asked for.
  if (settings.deviceType == gfx::DeviceType::Hardware && !platform_->MakeWindowOpenGl()) {
    return FailDeviceCreation(gfx::kErrCreatingDevice, onFailure);
  }
  ApplyWindowOrFallBack(settings);

  const gfx::DeviceDesc desc{.surface = platform_->Surface(),
                             .adapterOrdinal = settings_.adapterOrdinal,
                             .width = settings_.backBufferWidth,
                             .height = settings_.backBufferHeight,
                             .vsync = settings_.presentInterval == PresentInterval::Default};
  gfx::Status status;
  if (startHardware_ && settings_.deviceType == gfx::DeviceType::Hardware &&
      startHardware_->Caps().adapterOrdinal == settings_.adapterOrdinal) {
    device_ = std::move(startHardware_);
    status = device_->Reset(desc.width, desc.height, desc.vsync);
  } else {
    startHardware_.reset();
    status = gfx::CreateDevice(settings_.deviceType, desc, &device_);
  }
  if (gfx::Failed(status)) return FailDeviceCreation(gfx::kErrCreatingDevice, onFailure);
  UpdateStatistics();
  wireframe_ = false;

  // The framework's own device objects come first; without them the application is not called.
  // The first device's wait for the start-up work, and the GUI font's atlas it made.
  FinishPreparation();
  std::string fontError;
  const gfx::FontDesc guiFontDesc = gfx::AtPixelScale(kGuiFontDesc, PixelScale());
  std::optional<gfx::PreparedGlyphAtlas> prepared = std::exchange(preparedGuiFont_, std::nullopt);
  if (prepared && prepared->desc.height == guiFontDesc.height) {
    status = gfx::Font::Create(*device_, std::move(*prepared), &guiFont_, &fontError);
  } else {
    status = gfx::Font::Create(*device_, guiFontDesc, &guiFont_, &fontError);
  }
  if (gfx::Failed(status)) {
    std::fprintf(stderr, "wangtiles: %s\n", fontError.c_str());
    return FailDeviceCreation(CreationFailure(status), onFailure);
  }

  BackBufferDesc bb = BackBuffer();
  if (app_.deviceCreated) {
    status = app_.deviceCreated(device_.get(), bb, app_.context);
    if (gfx::Failed(status)) {
      DeviceLost();
      DeviceDestroyed();
      return FailDeviceCreation(CreationFailure(status), onFailure);
    }
  }
  deviceObjects_ = DeviceObjects::Created;

  gfx::Sprite::Create(*device_, &guiSprite_);
  if (app_.deviceReset) {
    status = app_.deviceReset(device_.get(), bb, app_.context);
    if (gfx::Failed(status) && onFailure == OnFailure::GiveBack) {
      DeviceLost();
      DeviceDestroyed();
      return FailDeviceCreation(ResetFailure(status), onFailure);
    }
    if (gfx::Failed(status)) {
      ReportStatus(ResetFailure(status));
      // No lost call now: the end of the program makes it.
      quit_ = true;
      return ResetFailure(status);
    }
  }
  deviceObjects_ = DeviceObjects::Reset;

  if (platform_->Surface() && !windowShown_) {
    platform_->ShowWindow();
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

gfx::Status Framework::ResetDevice(const DeviceSettings& settings, OnFailure onFailure) {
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
    return CreateDeviceFromSettings(settings_, onFailure);
  }
  UpdateStatistics();
  wireframe_ = false;  // a reset device draws solid again
  // A new pixel scale (another screen density, a size past the largest frame) takes a font of its
  // own; the old one serves if the new cannot be made.
  if (const gfx::FontDesc wanted = gfx::AtPixelScale(kGuiFontDesc, PixelScale());
      guiFont_ && guiFont_->Desc().height != wanted.height) {
    std::unique_ptr<gfx::Font> font;
    if (gfx::Succeeded(gfx::Font::Create(*device_, wanted, &font))) guiFont_ = std::move(font);
  }
  if (guiFont_) guiFont_->OnResetDevice();
  gfx::Sprite::Create(*device_, &guiSprite_);
  if (app_.deviceReset) {
    status = app_.deviceReset(device_.get(), BackBuffer(), app_.context);
    if (gfx::Failed(status)) {
      DeviceLost();
      if (onFailure == OnFailure::GiveBack) {
        DeviceDestroyed();
        return FailDeviceCreation(ResetFailure(status), onFailure);
      }
      ReportStatus(ResetFailure(status));
      Shutdown(exitCode_);
      return ResetFailure(status);
    }
  }
  deviceObjects_ = DeviceObjects::Reset;
  ApplyCursorSettings();
  return gfx::kOk;
}

gfx::Status Framework::ReplaceDevice(const DeviceSettings& settings, OnFailure onFailure) {
  if (device_) {
    if (deviceObjects_ != DeviceObjects::None) {
      DeviceLost();
      DeviceDestroyed();
    }
    ReleaseDevice();
  }
  return CreateDeviceFromSettings(settings, onFailure);
}

gfx::Status Framework::ChangeDevice(const DeviceSettings& settings) {
  bool sameDevice = device_ && settings.adapterOrdinal == settings_.adapterOrdinal &&
                    settings.deviceType == settings_.deviceType && settings.behaviorFlags == settings_.behaviorFlags;
  return ApplyDeviceChange(settings, !sameDevice);
}

gfx::Status Framework::RemakeDevice() {
  if (!device_) return gfx::kErrInvalidCall;
  const DeviceSettings settings = settings_;  // a copy: the replacement makes its settings current
  return ApplyDeviceChange(settings, true);
}

gfx::Status Framework::ApplyDeviceChange(const DeviceSettings& settings, bool replace) {
  // Rendering and time stand still while the device changes.
  bool wasPaused = renderingPaused_;
  renderingPaused_ = true;
  const DeviceSettings working = settings_;
  gfx::Status status =
      replace ? ReplaceDevice(settings, OnFailure::GiveBack) : ResetDevice(settings, OnFailure::GiveBack);
  if (gfx::Failed(status) && !quit_) {
    // Everything of the new device is released: back to the one that worked, objects made anew.
    ReportUndoneChange(status, working);
    CreateDeviceFromSettings(working, OnFailure::ShutDown);
  }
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
  return ResetDevice(settings, OnFailure::ShutDown);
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
    std::optional<DisplayMode> desktop = platform_->DesktopMode(settings.adapterOrdinal);
    if (platform_->Surface() && desktop) {
      settings.backBufferWidth = desktop->width;
      settings.backBufferHeight = desktop->height;
    }
    settings.refreshRate = 0;  // the desktop's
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
  settingsDialog_.Open(settings_, platform_->DisplayModes(settings_.adapterOrdinal));
}

bool Framework::IsSettingsDialogShown() const { return settingsDialog_.IsShown(); }

void Framework::HoldFrameCount(bool hold) {
  if (frameCountHeld_ && !hold) frameRate_->Restart(platform_->Seconds());
  frameCountHeld_ = hold;
}

void Framework::Shutdown(int exitCode) {
  exitCode_ = exitCode;
  quit_ = true;
  // No worker outlives the run, also one whose work was never used (work never begun is not done now).
  if (preparation_.valid() && preparation_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) {
    preparation_.wait();
  }
  preparedGuiFont_.reset();
  if (device_) {
    if (deviceObjects_ != DeviceObjects::None) {
      DeviceLost();
      DeviceDestroyed();
    }
    ReleaseDevice();
  }
  platform_->DestroyWindow();
}

// ---- Main loop -----------------------------------------------------------------------------

void Framework::HandleHotkeys(const Message& m) {
  if (m.kind == MessageKind::Char && m.key == Key::Enter && m.alt) {
    ToggleFullScreen();
    return;
  }
  if (m.kind != MessageKind::KeyDown) return;
  switch (m.key) {
    case Key::Escape:
      if (platform_->CanCloseWindow()) ProcessMessage(Message{MessageKind::Close});
      break;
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
  if (m.kind == MessageKind::ButtonDown || m.kind == MessageKind::DoubleClick) platform_->CaptureMouse(true);
  if (m.kind == MessageKind::ButtonUp && m.buttonsHeld == 0) platform_->CaptureMouse(false);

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
  while (!quit_) {
    messages_.clear();
    if (!platform_->PollMessages(&messages_)) break;
    for (const Message& m : messages_) {
      ProcessMessage(m);
      if (quit_) break;
    }
  }
  if (quit_ || !device_) return !quit_;

  // Time: the performance counter, or a constant step per frame; paused time stands still.
  double now = platform_->Seconds() - clockStart_;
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
    frameRate_->Update(platform_->Seconds());
    RenderAndPresent(time_, elapsed);
  } else {
    platform_->Sleep(10);  // nothing to draw: don't spin
  }
  if (!frameCountHeld_) ++frameCount_;
  if (options_.quitAfterFrame != 0 && frameCount_ > options_.quitAfterFrame) {
    Shutdown(exitCode_);
    return false;
  }
  return true;
}

void Framework::WriteScreenshot() {
  if (!options_.screenshotPath || lastFrame_.empty()) return;
  std::string reason;
  if (!WritePng(*options_.screenshotPath, lastFrame_, &reason)) {
    std::fprintf(stderr, "wangtiles: could not write the screenshot to %s: %s\n", options_.screenshotPath->c_str(),
                 reason.c_str());
    if (exitCode_ == 0) exitCode_ = 1;  // a script that asked for the file must not take it as made
  }
}

gfx::Status Framework::MainLoop() {
  if (startupFailed_ || !device_) {
    if (exitCode_ == 0) exitCode_ = 1;
    return gfx::kErrFail;
  }
  platform_->RunLoop([this] { return RunOneTurn(); });
  WriteScreenshot();
  lastFrame_ = gfx::Image();
  return gfx::kOk;
}

}  // namespace fw
