// The framework's device lifecycle as the application sees it: the order of the device callbacks
// for a new device, a resize, a replacement, the end, and each failure path, recorded as traces.
// Runs the real window and OpenGL device: on a display (the tests run under Xvfb), and once more
// without X on SDL's offscreen window system (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/framework.h"
#include "framework/platform.h"

namespace {

// Set once the window exists: what the start-up work waits for, so that it is certainly still
// running when the window has been made.
class WindowMade {
 public:
  void Clear() {
    std::lock_guard lock(mutex_);
    made_ = false;
  }
  void Set() {
    {
      std::lock_guard lock(mutex_);
      made_ = true;
    }
    changed_.notify_all();
  }
  // False when the window is still not made after `seconds`.
  bool WaitFor(int seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return made_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool made_ = false;
};
WindowMade g_windowMade;

// The tests' window system: the build's own, which tells g_windowMade when it has made the window.
class SignallingPlatform final : public fw::Platform {
 public:
  fw::PlatformStart Start() override { return real_->Start(); }
  void Stop() override { real_->Stop(); }
  bool CreateWindow(const fw::WindowDesc& desc) override {
    const bool made = real_->CreateWindow(desc);
    if (made) g_windowMade.Set();
    return made;
  }
  void ShowWindow() override { real_->ShowWindow(); }
  void DestroyWindow() override { real_->DestroyWindow(); }
  gfx::Surface* Surface() const override { return real_->Surface(); }
  void SetWindowed(int width, int height) override { real_->SetWindowed(width, height); }
  std::optional<fw::DisplayMode> SetFullScreen(int display, const fw::DisplayMode& mode) override {
    return real_->SetFullScreen(display, mode);
  }
  void ClientSize(int* width, int* height) const override { real_->ClientSize(width, height); }
  std::optional<fw::DisplayMode> DesktopMode(int display) const override { return real_->DesktopMode(display); }
  std::vector<fw::DisplayMode> DisplayModes(int display) const override { return real_->DisplayModes(display); }
  int DisplayCount() const override { return real_->DisplayCount(); }
  void ApplyCursor(bool fullScreen, bool show, bool clip) override { real_->ApplyCursor(fullScreen, show, clip); }
  void CaptureMouse(bool capture) override { real_->CaptureMouse(capture); }
  bool PollMessages(std::vector<fw::Message>* out) override { return real_->PollMessages(out); }
  double Seconds() const override { return real_->Seconds(); }
  void Sleep(int milliseconds) override { real_->Sleep(milliseconds); }
  void ShowMessageBox(fw::MessageBoxIcon icon, const char* caption, const char* text, bool overWindow) override {
    real_->ShowMessageBox(icon, caption, text, overWindow);
  }
  void RunLoop(std::function<bool()> turn) override { real_->RunLoop(std::move(turn)); }
  bool CanCloseWindow() const override { return real_->CanCloseWindow(); }

 private:
  std::unique_ptr<fw::Platform> real_ = fw::MakePlatform();
};

struct Trace {
  std::vector<std::string> calls;
  gfx::Status createdResult = gfx::kOk;
  gfx::Status resetResult = gfx::kOk;
  int failResetAfter = -1;  // reset calls that succeed before resets start failing
  int resets = 0;
  std::vector<int> failingCreated;  // which created calls (counted from 1) fail
  std::vector<int> failingResets;   // which reset calls (counted from 1) fail
  int created = 0;
};

bool Contains(const std::vector<int>& calls, int call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

Trace* g_trace = nullptr;

gfx::Status Created(gfx::Device*, const fw::BackBufferDesc&, void*) {
  g_trace->calls.push_back("created");
  if (Contains(g_trace->failingCreated, ++g_trace->created)) return gfx::kErrFail;
  return g_trace->createdResult;
}
gfx::Status Reset(gfx::Device*, const fw::BackBufferDesc& bb, void*) {
  g_trace->calls.push_back("reset " + std::to_string(bb.width) + "x" + std::to_string(bb.height));
  ++g_trace->resets;
  if (Contains(g_trace->failingResets, g_trace->resets)) return gfx::kErrFail;
  if (g_trace->failResetAfter >= 0 && g_trace->resets > g_trace->failResetAfter) return gfx::kErrFail;
  return g_trace->resetResult;
}
void Lost(void*) { g_trace->calls.push_back("lost"); }
void Destroyed(void*) { g_trace->calls.push_back("destroyed"); }
bool AcceptAll(const gfx::DeviceCaps&, gfx::Format, gfx::Format, bool, void*) { return true; }
bool AcceptNone(const gfx::DeviceCaps&, gfx::Format, gfx::Format, bool, void*) { return false; }
int g_modifyCalls = 0;
void Modify(fw::DeviceSettings* settings, const gfx::DeviceCaps&, void*) {
  ++g_modifyCalls;
  settings->behaviorFlags = fw::kCreateHardwareVertexProcessing;
}

// The traced device callbacks, the fixture's acceptance and settings callbacks, no message boxes.
fw::AppDesc TracedApp(fw::AcceptDeviceFn accept = AcceptAll) {
  return {.deviceCreated = Created,
          .deviceReset = Reset,
          .deviceLost = Lost,
          .deviceDestroyed = Destroyed,
          .acceptDevice = accept,
          .modifyDeviceSettings = Modify,
          .title = "main",
          .width = 640,
          .height = 480,
          .noErrorMessageBoxes = true};
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
      GTEST_SKIP() << "needs a display (run under xvfb-run) or SDL_VIDEODRIVER=offscreen";
    }
    g_trace = &trace;
    g_modifyCalls = 0;
    g_windowMade.Clear();
  }
  gfx::Status Start(const fw::AppDesc& desc = TracedApp()) { return fw.Start(desc); }
  using Calls = std::vector<std::string>;
  Trace trace;
  fw::Framework fw{std::make_unique<SignallingPlatform>()};
};

TEST_F(Lifecycle, NewDeviceThenResizeThenEnd) {
  ASSERT_EQ(Start(), gfx::kOk);
  EXPECT_EQ(trace.calls, (Calls{"created", "reset 640x480"}));
  EXPECT_EQ(g_modifyCalls, 1);
  EXPECT_EQ(fw.Device()->Caps().deviceType, gfx::DeviceType::Hardware);

  trace.calls.clear();
  fw.ResizeBackBuffer(800, 600);
  EXPECT_EQ(trace.calls, (Calls{"lost", "reset 800x600"}));

  trace.calls.clear();
  fw.ResizeBackBuffer(100, 50);  // the windowed back buffer never gets below 200 x 200
  EXPECT_EQ(trace.calls, (Calls{"lost", "reset 200x200"}));

  trace.calls.clear();
  fw.Shutdown();
  EXPECT_EQ(trace.calls, (Calls{"lost", "destroyed"}));
  EXPECT_EQ(fw.ExitCode(), 0);
  EXPECT_EQ(g_modifyCalls, 1);  // only for the first creation
}

TEST_F(Lifecycle, ReplacementKeepsTheBehaviourFlagsWithoutAskingAgain) {
  ASSERT_EQ(Start(), gfx::kOk);
  trace.calls.clear();
  fw::DeviceSettings settings = fw.Settings();
  settings.behaviorFlags = fw::kCreateSoftwareVertexProcessing;
  fw.ChangeDevice(settings);
  EXPECT_EQ(trace.calls, (Calls{"lost", "destroyed", "created", "reset 640x480"}));
  EXPECT_EQ(fw.Settings().behaviorFlags, fw::kCreateSoftwareVertexProcessing);
  EXPECT_EQ(g_modifyCalls, 1);
  EXPECT_EQ(fw.DeviceStats().substr(0, 12), "HAL (sw vp):");
}

TEST_F(Lifecycle, AChangeThatFailsGoesBackToTheDeviceThatWorked) {
  struct Case {
    const char* name;
    std::vector<int> failingCreated, failingResets;
    bool replace;  // the reference device (a replacement), else a larger back buffer (a reset)
    gfx::Status status;
    Calls calls;
  };
  const Case cases[] = {
      {"the new device's objects fail", {2}, {}, true, gfx::kErrCreatingDeviceObjects,
       {"lost", "destroyed", "created", "lost", "destroyed", "created", "reset 640x480"}},
      {"the new device's reset fails", {}, {2}, true, gfx::kErrResettingDeviceObjects,
       {"lost", "destroyed", "created", "reset 640x480", "lost", "destroyed", "created", "reset 640x480"}},
      {"the reset to a new size fails", {}, {2}, false, gfx::kErrResettingDeviceObjects,
       {"lost", "reset 800x600", "lost", "destroyed", "created", "reset 640x480"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace local;
    local.failingCreated = c.failingCreated;
    local.failingResets = c.failingResets;
    g_trace = &local;
    fw::Framework framework;
    ASSERT_EQ(framework.Start(TracedApp()), gfx::kOk);
    const gfx::DeviceCaps before = framework.Device()->Caps();
    local.calls.clear();
    fw::DeviceSettings settings = framework.Settings();
    if (c.replace) {
      settings.deviceType = gfx::DeviceType::Reference;
    } else {
      settings.backBufferWidth = 800;
      settings.backBufferHeight = 600;
    }
    EXPECT_EQ(framework.ChangeDevice(settings), c.status);
    EXPECT_EQ(local.calls, c.calls);
    ASSERT_NE(framework.Device(), nullptr);
    EXPECT_EQ(framework.Device()->Caps().deviceType, before.deviceType);
    EXPECT_EQ(framework.Settings().deviceType, gfx::DeviceType::Hardware);
    EXPECT_EQ(framework.BackBuffer().width, 640);
    EXPECT_EQ(framework.ExitCode(), 0) << "a failure undone is no reason to end";
    EXPECT_TRUE(framework.RunOneTurn());
    // The device that came back changes as any other.
    local.calls.clear();
    EXPECT_EQ(framework.ToggleReference(), gfx::kOk);
    EXPECT_EQ(framework.Device()->Caps().deviceType, gfx::DeviceType::Reference);
    framework.Shutdown();
    EXPECT_EQ(framework.ExitCode(), 0) << "nothing leaked on the way";
    g_trace = &trace;
  }
}

TEST_F(Lifecycle, OnlyAFailureToGoBackEndsTheProgram) {
  trace.failingCreated = {2, 3};  // the reference device's objects, then the hardware's again
  ASSERT_EQ(Start(), gfx::kOk);
  trace.calls.clear();
  EXPECT_EQ(fw.ToggleReference(), gfx::kErrCreatingDeviceObjects);
  EXPECT_EQ(trace.calls, (Calls{"lost", "destroyed", "created", "lost", "destroyed", "created", "lost", "destroyed"}));
  EXPECT_EQ(fw.Device(), nullptr);
  EXPECT_EQ(fw.ExitCode(), 8) << "the exit code of the failure to go back";
  EXPECT_FALSE(fw.RunOneTurn());
}

// With OpenGL held below 3.3 only the reference device can be made: F3 to the OpenGL device fails
// in the device itself and comes back to the reference device. Mesa reads the override once per
// process, so the scenario runs in a process of its own (a death test) and says what went wrong.
TEST_F(Lifecycle, F3WithoutOpenGlComesBackToTheReferenceDevice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto scenario = [] {
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    Trace local;
    g_trace = &local;
    std::string wrong;
    {
      fw::Framework framework;
      if (gfx::Failed(framework.Start(TracedApp()))) wrong += "no start; ";
      if (!framework.Device() || framework.Device()->Caps().deviceType != gfx::DeviceType::Reference) {
        wrong += "not started on the reference device; ";
      }
      local.calls.clear();
      framework.ProcessMessage(fw::Message{fw::MessageKind::KeyDown, fw::Key::F3});
      if (local.calls != Calls{"lost", "destroyed", "created", "reset 640x480"}) wrong += "calls differ; ";
      if (!framework.Device() || framework.Device()->Caps().deviceType != gfx::DeviceType::Reference) {
        wrong += "not back on the reference device; ";
      }
      if (framework.ExitCode() != 0) wrong += "exit code " + std::to_string(framework.ExitCode()) + "; ";
      if (!framework.RunOneTurn()) wrong += "the loop ended; ";
      framework.Shutdown();
      if (framework.ExitCode() != 0) wrong += "exit code at the end " + std::to_string(framework.ExitCode()) + "; ";
    }
    std::fprintf(stderr, "scenario: %s\n", wrong.empty() ? "all well" : wrong.c_str());
    std::_Exit(wrong.empty() ? 0 : 1);
  };
  EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0),
              "Failed creating the graphics device\\. Going back to the reference rasterizer\\.[^\n]*\n"
              "(.|\n)*scenario: all well");
}

TEST_F(Lifecycle, FailingCreationIsFollowedByLostAndDestroyed) {
  struct Case {
    gfx::Status returned;
    int exitCode;
  };
  for (Case c : {Case{gfx::kErrMediaNotFound, 4}, Case{gfx::kErrOutOfMemory, 8}, Case{gfx::kErrFail, 8}}) {
    Trace local;
    local.createdResult = c.returned;
    g_trace = &local;
    fw::Framework framework;
    EXPECT_TRUE(gfx::Failed(framework.Start(TracedApp())));
    EXPECT_EQ(local.calls, (Calls{"created", "lost", "destroyed"})) << c.returned;
    EXPECT_TRUE(gfx::Failed(framework.MainLoop()));  // returns at once
    EXPECT_EQ(framework.ExitCode(), c.exitCode);
    EXPECT_EQ(local.calls.size(), 3u);
    g_trace = &trace;
  }
}

TEST_F(Lifecycle, FailingResetAtCreationWaitsForTheEnd) {
  trace.resetResult = gfx::kErrFail;
  EXPECT_TRUE(gfx::Failed(Start()));
  EXPECT_EQ(trace.calls, (Calls{"created", "reset 640x480"}));
  EXPECT_EQ(fw.ExitCode(), 9);
  fw.Shutdown(fw.ExitCode());
  EXPECT_EQ(trace.calls, (Calls{"created", "reset 640x480", "lost", "destroyed"}));
}

TEST_F(Lifecycle, FailingLaterResetShutsDown) {
  trace.failResetAfter = 1;
  ASSERT_EQ(Start(), gfx::kOk);
  trace.calls.clear();
  fw.ResizeBackBuffer(800, 600);
  // Lost at once after the failure, then the shutdown's own lost and destroyed.
  EXPECT_EQ(trace.calls, (Calls{"lost", "reset 800x600", "lost", "lost", "destroyed"}));
  EXPECT_EQ(fw.ExitCode(), 9);
  EXPECT_EQ(fw.Device(), nullptr);
  EXPECT_FALSE(fw.RunOneTurn());
}

TEST_F(Lifecycle, NoAcceptableDeviceIsReported) {
  EXPECT_EQ(Start(TracedApp(AcceptNone)), gfx::kErrNoCompatibleDevice);
  EXPECT_TRUE(trace.calls.empty());
  fw.MainLoop();
  EXPECT_EQ(fw.ExitCode(), 3);
}

// The start-up work: on a thread of its own while the window and the device are made, once,
// finished before the first device-created call, and waited for also when start-up fails. It
// ends only once the window is made, so the framework certainly has to wait for it.
struct Preparation {
  std::atomic<int> runs{0};
  std::atomic<bool> done{false};
  std::atomic<bool> sawTheWindow{false};
  std::thread::id thread;
};
Preparation* g_preparation = nullptr;

fw::AppDesc PreparingApp(fw::AcceptDeviceFn accept = AcceptAll) {
  fw::AppDesc app = TracedApp(accept);
  app.prepare = [](void*) {
    ++g_preparation->runs;
    g_preparation->thread = std::this_thread::get_id();
    g_preparation->sawTheWindow = g_windowMade.WaitFor(30);
    g_preparation->done = true;
  };
  app.deviceCreated = [](gfx::Device* device, const fw::BackBufferDesc& bb, void* context) {
    g_trace->calls.push_back(g_preparation->done ? "prepared" : "not prepared");
    return Created(device, bb, context);
  };
  return app;
}

TEST_F(Lifecycle, StartUpWorkRunsOnceOnAWorkerAndIsDoneBeforeTheFirstCreation) {
  Preparation preparation;
  g_preparation = &preparation;
  ASSERT_EQ(Start(PreparingApp()), gfx::kOk);
  EXPECT_EQ(trace.calls, (Calls{"prepared", "created", "reset 640x480"}));
  EXPECT_TRUE(preparation.sawTheWindow) << "no window was made while the work ran";
  EXPECT_NE(preparation.thread, std::this_thread::get_id());
  ASSERT_NE(fw.GuiFont(), nullptr);
  EXPECT_EQ(fw.GuiFont()->LineHeight(), 14);

  // A new device makes its objects itself.
  ASSERT_EQ(fw.ToggleReference(), gfx::kOk);
  ASSERT_EQ(fw.ToggleReference(), gfx::kOk);
  EXPECT_EQ(preparation.runs, 1);
  ASSERT_NE(fw.GuiFont(), nullptr);
  EXPECT_EQ(fw.GuiFont()->LineHeight(), 14);
  fw.Shutdown();
  EXPECT_EQ(fw.ExitCode(), 0);
}

TEST_F(Lifecycle, StartUpWorkIsWaitedForWhenStartUpFails) {
  Preparation preparation;
  g_preparation = &preparation;
  EXPECT_EQ(Start(PreparingApp(AcceptNone)), gfx::kErrNoCompatibleDevice);
  fw.Shutdown(fw.ExitCode());
  EXPECT_TRUE(preparation.done) << "the worker outlived the run";
  EXPECT_TRUE(preparation.sawTheWindow);
  EXPECT_EQ(preparation.runs, 1);
  EXPECT_TRUE(trace.calls.empty());
  EXPECT_EQ(fw.ExitCode(), 3);
}

TEST_F(Lifecycle, LeakedDeviceObjectIsReportedAtTheEnd) {
  static std::unique_ptr<gfx::Texture> leaked;
  fw::AppDesc app = TracedApp();
  app.deviceCreated = [](gfx::Device* device, const fw::BackBufferDesc&, void*) {
    return device->CreateTexture(4, 4, 1, gfx::Format::A8R8G8B8, &leaked);
  };
  ASSERT_EQ(Start(app), gfx::kOk);
  fw.Shutdown();
  EXPECT_EQ(fw.ExitCode(), 5);
  leaked.reset();  // outlives its device without touching it
}

TEST_F(Lifecycle, QuitAfterFrameCountsFramesAndEnds) {
  int frames = 0;
  fw::AppDesc app = TracedApp();
  app.frameRender = [](gfx::Device*, double, float, void* count) { ++*static_cast<int*>(count); };
  app.context = &frames;
  ASSERT_EQ(Start(app), gfx::kOk);
  for (int i = 0; i < 3; ++i) fw.RunOneTurn();
  EXPECT_EQ(frames, 3);
  fw.ProcessMessage(fw::Message{fw::MessageKind::KeyDown, fw::Key::Escape});
  EXPECT_EQ(trace.calls.back(), "destroyed");
  EXPECT_FALSE(fw.RunOneTurn());
  EXPECT_EQ(frames, 3);
}

// The frame limit of the command line: quitafterframe:N ends after frame N + 1, and a negative
// N after the first frame (it never ended before).
// The application's own options: the framework parses the command line once and hands the
// application the words given for them, before the start-up work and the first device.
TEST_F(Lifecycle, TheApplicationsWordsComeBeforeTheStartUpWork) {
  Preparation preparation;
  g_preparation = &preparation;
  fw::AppDesc app = PreparingApp();
  app.options = {"tileset", "mode"};
  app.commandLine = [](const std::vector<fw::AppWord>& words, void*) {
    g_trace->calls.push_back(g_preparation->runs == 0 ? "words before the work" : "words after the work");
    for (const fw::AppWord& word : words) g_trace->calls.push_back(word.name + "=" + word.value);
  };
  char program[] = "wangtiles", a1[] = "--mode", a2[] = "hex", a3[] = "tileset:/tmp/my tiles.bmp", a4[] = "bogus";
  char* argv[] = {program, a1, a2, a3, a4, nullptr};
  testing::internal::CaptureStderr();
  ASSERT_EQ(fw.Start(app, 5, argv), gfx::kOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "wangtiles: ignoring unknown option 'bogus' (see --help)\n");
  EXPECT_EQ(trace.calls, (Calls{"words before the work", "mode=hex", "tileset=/tmp/my tiles.bmp", "prepared", "created",
                                "reset 640x480"}));
  fw.Shutdown();
}

TEST_F(Lifecycle, FrameLimitOfTheCommandLine) {
  const struct {
    const char* option;
    int frames;
  } rows[] = {{"quitafterframe:1", 2}, {"quitafterframe:-5", 1}, {"--quitafterframe=-1", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.option);
    int frames = 0;
    fw::AppDesc app = TracedApp();
    app.frameRender = [](gfx::Device*, double, float, void* count) { ++*static_cast<int*>(count); };
    app.context = &frames;
    char program[] = "wangtiles";
    std::string option = row.option;
    char* argv[] = {program, option.data(), nullptr};
    fw::Framework framework;
    ASSERT_EQ(framework.Start(app, 2, argv), gfx::kOk);
    for (int turn = 0; turn < 10 && framework.RunOneTurn(); ++turn) {
    }
    EXPECT_EQ(frames, row.frames);
  }
}

}  // namespace

namespace {

fw::Message Key(fw::Key key, bool alt = false, fw::MessageKind kind = fw::MessageKind::KeyDown) {
  fw::Message m;
  m.kind = kind;
  m.key = key;
  m.alt = alt;
  return m;
}

TEST_F(Lifecycle, HotkeysWireframePauseAndSettings) {
  // What the frame-move and keyboard callbacks saw.
  struct Seen {
    double time = -1;
    float elapsed = -1;
    int frames = 0;
    int keys = 0;
  } seen;
  fw::AppDesc app = TracedApp();
  app.frameMove = [](gfx::Device*, double time, float elapsed, void* context) {
    auto* s = static_cast<Seen*>(context);
    s->time = time;
    s->elapsed = elapsed;
    ++s->frames;
  };
  app.keyboard = [](fw::Key, bool, bool, void* context) { ++static_cast<Seen*>(context)->keys; };
  app.context = &seen;
  ASSERT_EQ(Start(app), gfx::kOk);
  fw.ProcessMessage(Key(fw::Key::F8));
  EXPECT_TRUE(fw.IsWireframe());
  EXPECT_EQ(fw.Device()->GetRenderState().fillMode, gfx::FillMode::Wireframe);
  fw.ResizeBackBuffer(700, 500);  // a reset draws solid again
  EXPECT_FALSE(fw.IsWireframe());
  EXPECT_EQ(fw.Device()->GetRenderState().fillMode, gfx::FillMode::Solid);

  // Paused time: frames still run, with zero elapsed time and a standing clock.
  fw.ProcessMessage(Key(fw::Key::Pause));
  EXPECT_TRUE(fw.IsTimePaused());
  fw.RunOneTurn();
  double pausedAt = seen.time;
  SDL_Delay(20);
  fw.RunOneTurn();
  EXPECT_EQ(seen.frames, 2);
  EXPECT_EQ(seen.elapsed, 0.0f);
  EXPECT_EQ(seen.time, pausedAt);
  fw.ProcessMessage(Key(fw::Key::Pause));
  SDL_Delay(20);
  fw.RunOneTurn();
  EXPECT_GT(seen.elapsed, 0.0f);

  // F2 shows the settings dialog, which then takes every message (F1 included) until F2 again.
  seen.keys = 0;
  fw.ProcessMessage(Key(fw::Key::F2));
  EXPECT_EQ(seen.keys, 1);
  EXPECT_TRUE(fw.IsSettingsDialogShown());
  fw.ProcessMessage(Key(fw::Key::F1));
  fw.RunOneTurn();
  EXPECT_EQ(seen.keys, 1);
  EXPECT_EQ(seen.frames, 3);  // no frame move while the dialog is shown
  fw.ProcessMessage(Key(fw::Key::F2));
  EXPECT_FALSE(fw.IsSettingsDialogShown());
  fw.ProcessMessage(Key(fw::Key::F1));
  EXPECT_EQ(seen.keys, 2);
}

TEST_F(Lifecycle, SettingsDialogKeysNeverReachTheHotkeys) {
  int keys = 0;
  fw::AppDesc app = TracedApp();
  app.keyboard = [](fw::Key, bool, bool, void* count) { ++*static_cast<int*>(count); };
  app.context = &keys;
  ASSERT_EQ(Start(app), gfx::kOk);
  fw.ProcessMessage(Key(fw::Key::F2));
  ASSERT_TRUE(fw.IsSettingsDialogShown());
  // Esc cancels the dialog and does not quit.
  trace.calls.clear();
  fw.ProcessMessage(Key(fw::Key::Escape));
  EXPECT_FALSE(fw.IsSettingsDialogShown());
  EXPECT_TRUE(trace.calls.empty());
  EXPECT_TRUE(fw.RunOneTurn());
  EXPECT_NE(fw.Device(), nullptr);
  // Tab, Tab, Right, Enter: the third row (device type) to the reference device, applied as OK.
  fw.ProcessMessage(Key(fw::Key::F2));
  for (fw::Key key : {fw::Key::Tab, fw::Key::Tab, fw::Key::Right, fw::Key::Enter}) fw.ProcessMessage(Key(key));
  EXPECT_FALSE(fw.IsSettingsDialogShown());
  EXPECT_EQ(trace.calls, (Calls{"lost", "destroyed", "created", "reset 640x480"}));
  EXPECT_EQ(fw.Device()->Caps().deviceType, gfx::DeviceType::Reference);
  EXPECT_EQ(keys, 2) << "only the two F2 presses that opened the dialog";
  EXPECT_TRUE(fw.RunOneTurn());
}

// A description names only what it changes: left zero, the window is "wangtiles" with a windowed
// 640 x 480 device and the default hotkeys.
TEST_F(Lifecycle, ZeroFieldsTakeTheDefaults) {
  ASSERT_EQ(Start({.noErrorMessageBoxes = true}), gfx::kOk);
  EXPECT_STREQ(fw.WindowTitle(), "wangtiles");
  EXPECT_TRUE(fw.IsWindowed());
  EXPECT_EQ(fw.BackBuffer().width, 640);
  EXPECT_EQ(fw.BackBuffer().height, 480);
  fw.ProcessMessage(Key(fw::Key::F8));
  EXPECT_TRUE(fw.IsWireframe());
}

TEST_F(Lifecycle, WithoutTheDefaultHotkeysF8IsTheApplicationsAlone) {
  ASSERT_EQ(Start({.noDefaultHotkeys = true, .noErrorMessageBoxes = true}), gfx::kOk);
  fw.ProcessMessage(Key(fw::Key::F8));
  EXPECT_FALSE(fw.IsWireframe());
}

TEST_F(Lifecycle, MessagesStoppedByTheApplicationNeverReachTheHotkeys) {
  fw::AppDesc app = TracedApp();
  app.message = [](const fw::Message&, bool* stop, void*) -> long {
    *stop = true;
    return 0;
  };
  ASSERT_EQ(Start(app), gfx::kOk);
  fw.ProcessMessage(Key(fw::Key::F8));
  fw.ProcessMessage(Key(fw::Key::Escape));
  EXPECT_FALSE(fw.IsWireframe());
  EXPECT_NE(fw.Device(), nullptr);
}

TEST_F(Lifecycle, ReferenceToggleReplacesTheDevice) {
  ASSERT_EQ(Start(), gfx::kOk);
  trace.calls.clear();
  ASSERT_EQ(fw.ToggleReference(), gfx::kOk);
  EXPECT_EQ(trace.calls, (Calls{"lost", "destroyed", "created", "reset 640x480"}));
  EXPECT_EQ(fw.Device()->Caps().deviceType, gfx::DeviceType::Reference);
  EXPECT_EQ(fw.DeviceStats(), "REF (simulated hw vp)");
  EXPECT_TRUE(fw.RunOneTurn());
  ASSERT_EQ(fw.ToggleReference(), gfx::kOk);
  EXPECT_EQ(fw.Device()->Caps().deviceType, gfx::DeviceType::Hardware);
  EXPECT_EQ(fw.DeviceStats().substr(0, 14), "HAL (hw vp): l");
  EXPECT_TRUE(fw.RunOneTurn());
  EXPECT_EQ(g_modifyCalls, 1);
}

}  // namespace

namespace {

TEST_F(Lifecycle, AltEnterTogglesFullScreenThroughAReset) {
  ASSERT_EQ(Start(), gfx::kOk);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  trace.calls.clear();
  fw.ProcessMessage(Key(fw::Key::Enter, true, fw::MessageKind::Char));
  EXPECT_FALSE(fw.IsWindowed());
  EXPECT_EQ(trace.calls, (Calls{"lost", "reset " + std::to_string(desktop.w) + "x" + std::to_string(desktop.h)}));
  trace.calls.clear();
  fw.ProcessMessage(Key(fw::Key::Enter, true, fw::MessageKind::Char));
  EXPECT_TRUE(fw.IsWindowed());
  EXPECT_EQ(trace.calls, (Calls{"lost", "reset 640x480"}));
  // Enter without Alt is no hotkey.
  trace.calls.clear();
  fw.ProcessMessage(Key(fw::Key::Enter, false, fw::MessageKind::Char));
  EXPECT_TRUE(trace.calls.empty());
}

}  // namespace
