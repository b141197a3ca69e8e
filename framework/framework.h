// The application framework: holds the application's callbacks, parses the command line, opens
// the window, chooses, creates, resets and replaces the device (calling the device callbacks in
// their fixed orders), runs the main loop with its hotkeys, keeps the frame and device statistics
// and reports errors with exit codes. The application hands it plain functions; one instance.
#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/command_line.h"
#include "framework/device_settings.h"
#include "framework/error_report.h"
#include "framework/message.h"
#include "framework/platform.h"
#include "framework/settings_dialog.h"
#include "framework/statistics.h"
#include "gfx/device.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

namespace fw {


struct BackBufferDesc {
  int width = 0;
  int height = 0;
  gfx::Format format = gfx::Format::X8R8G8B8;
};

using DeviceCreatedFn = gfx::Status (*)(gfx::Device* device, const BackBufferDesc& backBuffer, void* context);
using DeviceResetFn = gfx::Status (*)(gfx::Device* device, const BackBufferDesc& backBuffer, void* context);
using DeviceLostFn = void (*)(void* context);
using DeviceDestroyedFn = void (*)(void* context);
// Returns the message result; setting *noFurtherProcessing stops the framework's own handling.
using MessageFn = long (*)(const Message& message, bool* noFurtherProcessing, void* context);
using KeyboardFn = void (*)(Key key, bool keyDown, bool altDown, void* context);
using FrameFn = void (*)(gfx::Device* device, double time, float elapsedTime, void* context);
using AcceptDeviceFn = bool (*)(const gfx::DeviceCaps& caps, gfx::Format adapterFormat, gfx::Format backBufferFormat,
                                bool windowed, void* context);
using ModifyDeviceSettingsFn = void (*)(DeviceSettings* settings, const gfx::DeviceCaps& caps, void* context);
// Device-free start-up work (finding and decoding media, rasterising fonts) run on a worker
// thread while the window and the first device are made. It must not print or report: it keeps
// what it made, and the application's first device-created callback, which the framework calls
// only once the work is done, uses it and reports what went wrong there, as it would have.
using PrepareFn = void (*)(void* context);
// The words given for the application's own options, in the order given.
using CommandLineFn = void (*)(const std::vector<AppWord>& words, void* context);

// What the application hands the framework, in one place. Every field left zero takes its
// default, so a description names only what it changes.
struct AppDesc {
  // The application's callbacks; any may be null. `context` is handed to each of them.
  DeviceCreatedFn deviceCreated = nullptr;
  DeviceResetFn deviceReset = nullptr;
  DeviceLostFn deviceLost = nullptr;
  DeviceDestroyedFn deviceDestroyed = nullptr;
  MessageFn message = nullptr;
  KeyboardFn keyboard = nullptr;
  FrameFn frameRender = nullptr;
  FrameFn frameMove = nullptr;
  AcceptDeviceFn acceptDevice = nullptr;            // null: every device the framework finds
  ModifyDeviceSettingsFn modifyDeviceSettings = nullptr;
  PrepareFn prepare = nullptr;
  void* context = nullptr;

  // The application's own command-line options, each taking a text value ("name:VALUE",
  // "--name=VALUE", "--name VALUE"; names in lower case), tried after the framework's. The
  // framework parses the command line once, at start, and hands `commandLine` the words given
  // for them before it opens the window or starts `prepare`.
  std::vector<std::string_view> options = {};
  CommandLineFn commandLine = nullptr;
  // What --help says of the application: a line on what it is, the lines of its options (after
  // the framework's), and its keys and mouse (each line ending in a newline).
  const char* summary = nullptr;
  const char* optionsHelp = nullptr;
  const char* controlsHelp = nullptr;

  // The window and the first device; the command line overrides them.
  const char* title = nullptr;        // null: "wangtiles"; at most 255 characters are kept
  std::optional<int> x = {}, y = {};  // client position; none: the window system places the window
  int adapter = 0;
  bool fullScreen = false;            // false: windowed
  int width = 0, height = 0;          // client area and back buffer; 0: 640 x 480

  // The framework's own behaviour, on unless turned off.
  bool noDefaultHotkeys = false;        // Esc, Pause, F2, F3, F8, Alt+Enter
  bool noErrorMessageBoxes = false;     // errors go to stderr only
  bool hideCursorInFullScreen = false;  // by default the cursor shows in full screen...
  bool freeCursorInFullScreen = false;  // ...and is kept inside the window
};

class Framework {
 public:
  // The build's window system unless another is given.
  explicit Framework(std::unique_ptr<Platform> platform = MakePlatform());
  ~Framework();
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  // Keeps the application's description: its callbacks, options and start-up choices.
  void Register(const AppDesc& desc) { app_ = desc; }
  // The whole run of the registered application: Start, then the main loop, then the release of
  // everything (while the application's globals still exist). Returns the exit code. "--help"
  // and "--version" print their text and return 0 without a window.
  int Run(int argc, char** argv);
  int Run(const AppDesc& desc, int argc, char** argv) {
    Register(desc);
    return Run(argc, argv);
  }
  // Start-up alone: keeps the description, parses the command line (when argv is given), opens
  // the hidden window and creates the first device. Reports its own failures (exit code set) and
  // returns the first of them.
  gfx::Status Start(const AppDesc& desc, int argc = 0, char** argv = nullptr);
  // Runs until the window closes or the framework shuts down; returns at once if start-up failed.
  gfx::Status MainLoop();
  int ExitCode() const { return exitCode_; }
  // True from the moment the run ends (Shutdown) on.
  bool IsShuttingDown() const { return quit_; }
  // While held, frames drawn do not count towards quitafterframe (the application waits for
  // what a script asked to see); once let go, the frame rate too is counted from then on, so that
  // the first frames counted show what a run's first frames show.
  void HoldFrameCount(bool hold);

  // Device changes, used by the hotkeys and the application's buttons.
  gfx::Status ToggleFullScreen();
  gfx::Status ToggleReference();
  void SetShowSettingsDialog(bool show);
  bool IsSettingsDialogShown() const;
  // Applies new settings: a reset when adapter, device type and behaviour flags stay, else a
  // replacement of the device. A change that cannot be made is reported (without touching the
  // exit code) and the device that worked is made again with its objects; only when that fails
  // too does the program end, reporting that failure. Returns the change's own status.
  gfx::Status ChangeDevice(const DeviceSettings& settings);
  // Replaces the device by one with the same settings, as a device change does, so that the
  // application's device objects are made anew (a new tile set, for example).
  gfx::Status RemakeDevice();
  // Resizes the back buffer of a windowed device (the reset sequence), as a window resize does.
  gfx::Status ResizeBackBuffer(int width, int height);
  // Closes the window and releases the device at once (quitafterframe, failed resets).
  void Shutdown(int exitCode = 0);
  // The application's own words for the failure it is about to return from a callback (a file
  // of its own that is missing, say): the next failure reported shows them in place of its
  // status's message, with the status's exit code.
  void NameNextFailure(std::string message) { failureMessage_ = std::move(message); }
  const std::string& NamedFailure() const { return failureMessage_; }  // empty when none waits

  // Queries.
  gfx::Device* Device() const { return device_.get(); }
  const DeviceSettings& Settings() const { return settings_; }
  BackBufferDesc BackBuffer() const;
  // The back buffer's pixels to a unit of the overlay's and the GUI's places (Platform::PixelScale
  // as of the last device creation or reset; 1 on the desktop).
  float PixelScale() const { return pixelScale_.load(std::memory_order_relaxed); }
  std::string_view FrameStats() const { return frameRate_->Line(); }
  const std::string& DeviceStats() const { return deviceStats_; }
  bool IsWindowed() const { return settings_.windowed; }
  bool IsTimePaused() const { return timePaused_; }
  bool IsWireframe() const { return wireframe_; }
  const char* WindowTitle() const { return title_.c_str(); }
  // The framework's GUI resources (fonts of its dialogs), alive between device creation and
  // destruction; the sprite between reset and loss.
  gfx::Font* GuiFont() const { return guiFont_.get(); }
  gfx::Sprite* GuiSprite() const { return guiSprite_.get(); }

  // One turn of the main loop: all waiting messages, then one frame. False once it should end.
  bool RunOneTurn();
  // Feeds one message as if it came from the window (tests and the main loop use this).
  void ProcessMessage(const Message& message);
  // Reports a status the way the framework reports its own failures.
  void ReportStatus(gfx::Status status);

 private:
  gfx::Status Init(int argc, char** argv);
  // Starts the start-up work that needs no device (the GUI font's atlas, the application's
  // prepare) on a worker thread, once per framework; FinishPreparation waits for it and hands on
  // what it threw, and does nothing after its first call.
  void StartPreparation();
  void FinishPreparation();
  gfx::Status CreateAppWindow();
  gfx::Status CreateAppDevice();
  void DeviceLost() const;
  void DeviceDestroyed() const;
  // What a failing device creation or reset leads to.
  enum class OnFailure : std::uint8_t {
    EndStartUp,  // the first device: reported; start-up ends
    ShutDown,    // reported; the program ends
    GiveBack,    // a change to be undone: not reported, everything released, the status returned
  };
  gfx::Status CreateDeviceFromSettings(const DeviceSettings& settings, OnFailure onFailure);
  gfx::Status ResetDevice(const DeviceSettings& settings, OnFailure onFailure);
  gfx::Status ReplaceDevice(const DeviceSettings& settings, OnFailure onFailure);
  // A device change: a reset or a replacement, undone when it fails (see ChangeDevice).
  gfx::Status ApplyDeviceChange(const DeviceSettings& settings, bool replace);
  // A device change that failed: the report, with the device the program goes back to.
  void ReportUndoneChange(gfx::Status status, const DeviceSettings& restored);
  // How a report is shown: as a box when boxes are on, captioned with the title once the window
  // exists, over the window once it is shown; `note` follows the message.
  ReportOptions ReportBox(const char* note = nullptr) const;
  void ReleaseDevice();
  gfx::Status ApplyWindowForSettings(const DeviceSettings& settings);
  // Makes `settings` current and puts the window into its mode; a refused full screen falls back
  // to windowed, and a windowed back buffer takes the window's client size.
  void ApplyWindowOrFallBack(const DeviceSettings& settings);
  // The end of a device creation that failed: the device released, and as `onFailure` says.
  gfx::Status FailDeviceCreation(gfx::Status status, OnFailure onFailure);
  void ApplyCursorSettings();
  void UpdateStatistics();
  void RenderAndPresent(double time, float elapsed);
  void HandleHotkeys(const Message& message);
  void WriteScreenshot();

  std::unique_ptr<Platform> platform_;  // first in, last out: everything below may use it
  AppDesc app_;
  CommandLine options_;
  bool showMsgBoxes_ = true;
  bool initialized_ = false;
  bool answered_ = false;  // --help or --version was given: printed, and nothing else is done
  bool startupFailed_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
  std::string failureMessage_;  // NameNextFailure's, until the next report

  std::string title_ = "wangtiles";
  bool windowShown_ = false;
  int windowedWidth_ = 640, windowedHeight_ = 480;  // client size to return to from full screen
  std::atomic<float> pixelScale_ = 1.0f;  // read by the start-up work while the window is made

  DeviceSettings settings_;
  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<gfx::Device> startHardware_;  // made at start-up for its caps; the first device if chosen
  // How far the application's objects on the current device got: created (its device-created
  // callback succeeded), then reset (its device-reset callback succeeded too).
  enum class DeviceObjects : std::uint8_t { None, Created, Reset };
  DeviceObjects deviceObjects_ = DeviceObjects::None;
  std::future<void> preparation_;
  std::optional<gfx::PreparedGlyphAtlas> preparedGuiFont_;  // the worker's, for the first device
  std::unique_ptr<gfx::Font> guiFont_;
  std::unique_ptr<gfx::Sprite> guiSprite_;
  SettingsDialog settingsDialog_;

  // Time and frames.
  double clockStart_ = 0.0;  // the platform's clock at start-up
  double time_ = 0.0;     // seconds since start, standing still while paused
  double lastNow_ = 0.0;  // the clock at the previous turn
  bool skipElapsed_ = false;
  float lastElapsed_ = 0.0f;
  bool timePaused_ = false;
  bool renderingPaused_ = false;
  bool minimized_ = false;
  bool wireframe_ = false;
  int frameCount_ = 0;
  bool frameCountHeld_ = false;
  std::string deviceStats_;
  std::unique_ptr<FrameRateCounter> frameRate_;
  gfx::Image lastFrame_;
  std::vector<Message> messages_;  // one event's messages, kept to allocate nothing per turn
};

}  // namespace fw
