// The application's callbacks on the reference device with no window: device objects across
// creation, reset, loss and destruction, the panels' places, the controls routed through the
// window-message callback, the camera's settings and resets, and the overlay text's places and
// colours. Shares the application's globals, so the cases run in one fixture, in order.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "image/image_file.h"
#include "tests/app_fixture.h"
#include "src/app_state.h"
#include "src/random_edge_map.h"
#include "tests/messages.h"
#include "tests/test_devices.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::Message;
using fw::MessageKind;

// A 64 x 64 tile set whose 16 tiles are flat, distinct colours: tile (c, r) is red 40 + 60c,
// green 40 + 60r, blue 200.
fs::path WriteFlatTileSet() {
  fs::path folder = MakeTestFolder("wangtiles_app_test");
  gfx::Image set(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) set.at(x, y) = gfx::PackArgb(0xFF, 40 + 60 * unsigned(x / 16), 40 + 60 * unsigned(y / 16), 200);
  gfx::WriteImageFile((folder / "wang.bmp").string(), set, gfx::ImageFileKind::kBmp);
  return folder;
}

// How many values the random source drew between two of its states.
long DrawsBetween(std::uint32_t from, std::uint32_t to) {
  long n = 0;
  for (std::uint32_t s = from; s != to && n < 50'000'000; ++n) s = s * 214013u + 2531011u;
  return n;
}

Message KeyDown(fw::Key key) {
  Message m;
  m.kind = MessageKind::KeyDown;
  m.key = key;
  return m;
}

bool Route(const Message& m) {
  bool stop = false;
  HandleWindowMessage(m, &stop, nullptr);
  return stop;
}

std::string Label() { return g_SizePanel.GetStatic(ID_SIZE_LABEL)->Text(); }

class App : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = WriteFlatTileSet();
    const char* previous = std::getenv("WANGTILES_DATA_DIR");
    previousDataDir_ = previous ? previous : "";
    setenv("WANGTILES_DATA_DIR", folder_.c_str(), 1);
    ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  }
  static void TearDownTestSuite() {
    fs::remove_all(folder_);
    if (previousDataDir_.empty()) unsetenv("WANGTILES_DATA_DIR");
    else setenv("WANGTILES_DATA_DIR", previousDataDir_.c_str(), 1);
  }

  void SetUp() override {
    device_ = MakeReferenceDevice(640, 480, 0);
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(HandleDeviceCreated(device_.get(), {640, 480}, nullptr), gfx::kOk);
    ASSERT_EQ(HandleDeviceReset(device_.get(), {640, 480}, nullptr), gfx::kOk);
    g_ViewCamera.FrameMove(0);
  }
  void TearDown() override {
    HandleDeviceLost(nullptr);
    HandleDeviceDestroyed(nullptr);
    EXPECT_EQ(device_->LiveObjectCount(), 0);
    EXPECT_EQ(gfx::ReleaseDevice(device_), gfx::kOk);
  }
  // Moves the slider's thumb to `value` by a drag from its centre; the events' rebuilds happen.
  void SetSlider(int value) {
    int centre = g_SizePanel.X() + g_SizePanel.GetSlider(ID_SIZE_SLIDER)->ThumbCentre();
    int target = 320 + int(std::lround((value - 1) * 300.0 / 255.0));
    Route(Mouse(MessageKind::ButtonDown, centre, 455, fw::MouseButton::Left, fw::kLeftHeld));
    Route(Mouse(MessageKind::MouseMove, target, 455, fw::MouseButton::Left, fw::kLeftHeld));
    Route(Mouse(MessageKind::ButtonUp, target, 455));
  }

  static fs::path folder_;
  static std::string previousDataDir_;
  std::unique_ptr<gfx::Device> device_;
};
fs::path App::folder_;
std::string App::previousDataDir_;

TEST_F(App, DeviceObjectsLiveFromCreationToDestruction) {
  EXPECT_EQ(g_pDevice, device_.get());
  EXPECT_TRUE(g_pOverlayFont && g_pWangTexture && g_pRandTexture && g_pTileEffect && g_pOverlaySprite);
  EXPECT_EQ(g_pRandTexture->Width(), int(g_nTexSize));
  EXPECT_EQ(g_pWangTexture->Levels(), 7);  // 64 x 64 down to 1 x 1

  // Two losses in a row release the sprite once and leave the rest alone.
  HandleDeviceLost(nullptr);
  HandleDeviceLost(nullptr);
  EXPECT_EQ(g_pOverlaySprite, nullptr);
  EXPECT_TRUE(g_pOverlayFont && g_pWangTexture && g_pRandTexture && g_pTileEffect);

  // A reset brings the sprite back; the edge map is not rebuilt.
  std::uint32_t state = g_nRandState;
  ASSERT_EQ(HandleDeviceReset(device_.get(), {640, 480}, nullptr), gfx::kOk);
  EXPECT_NE(g_pOverlaySprite, nullptr);
  EXPECT_EQ(g_nRandState, state);

  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  EXPECT_FALSE(g_pOverlayFont || g_pWangTexture || g_pRandTexture || g_pTileEffect || g_pOverlaySprite);
  HandleDeviceDestroyed(nullptr);  // again: nothing left to release
  EXPECT_EQ(device_->LiveObjectCount(), 0);
  ASSERT_EQ(HandleDeviceCreated(device_.get(), {640, 480}, nullptr), gfx::kOk);
}

// The objects of a first device come from the start-up worker's preparation; they must draw
// what objects made on the device draw, in every texture mode, and fail as those fail.
class AppPreparation : public App {
 protected:
  // Drops the device's objects, prepares on a thread of its own when asked, and makes them again
  // from the same random state; the creation's status and what it told on stderr.
  gfx::Status Remake(bool prepared, std::uint32_t randState, std::string* told) {
    HandleDeviceLost(nullptr);
    HandleDeviceDestroyed(nullptr);
    if (prepared) std::thread(PrepareDeviceObjects, nullptr).join();
    g_nRandState = randState;
    testing::internal::CaptureStderr();
    gfx::Status status = HandleDeviceCreated(device_.get(), {640, 480}, nullptr);
    *told = testing::internal::GetCapturedStderr() + g_Framework.NamedFailure();
    g_Framework.NameNextFailure("");
    if (gfx::Succeeded(status)) status = HandleDeviceReset(device_.get(), {640, 480}, nullptr);
    return status;
  }
  gfx::Image Frame() {
    RenderFrame(device_.get(), 0.0, 0.0f, nullptr);
    gfx::Image frame;
    EXPECT_EQ(device_->ReadBack(&frame), gfx::kOk);
    return frame;
  }
};

TEST_F(AppPreparation, PreparedObjectsDrawWhatObjectsMadeOnTheDeviceDraw) {
  const std::uint32_t randState = g_nRandState;
  for (TextureMode mode : {TextureMode::Exact, TextureMode::Filtered, TextureMode::Repeat, TextureMode::Hex}) {
    SCOPED_TRACE(TextureModeName(mode));
    g_TextureMode = mode;
    std::string told;
    ASSERT_EQ(Remake(false, randState, &told), gfx::kOk);
    const gfx::Image made = Frame();
    ASSERT_EQ(Remake(true, randState, &told), gfx::kOk);
    EXPECT_EQ(told, "");
    // A filtered mode's textures come with the preparation, before its first frame.
    EXPECT_EQ(g_pFilteredWangTexture != nullptr, mode != TextureMode::Exact);
    EXPECT_EQ(Frame().texels, made.texels);
  }
  g_TextureMode = TextureMode::Exact;
}

TEST_F(AppPreparation, PreparedTileSetsFailAsTileSetsLoadedOnTheDevice) {
  const fs::path text = folder_ / "text.bmp";
  std::ofstream(text) << "not an image";
  const std::string cases[] = {(folder_ / "missing.bmp").string(), text.string()};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    g_TileSetPath = path;
    std::string madeTold, preparedTold;
    const gfx::Status made = Remake(false, g_nRandState, &madeTold);
    EXPECT_TRUE(gfx::Failed(made));
    EXPECT_NE(madeTold.find(path), std::string::npos) << madeTold;
    EXPECT_EQ(Remake(true, g_nRandState, &preparedTold), made);
    EXPECT_EQ(preparedTold, madeTold);
  }
  g_TileSetPath.clear();
  std::string told;
  ASSERT_EQ(Remake(false, g_nRandState, &told), gfx::kOk);
}

TEST_F(App, PanelsAndProjectionFollowTheBackBuffer) {
  struct Case {
    int width, height;
    int buttonX, buttonY, sizeX, sizeY;
  };
  for (Case c : {Case{640, 480, 470, 0, 470, 130}, Case{800, 600, 630, 0, 630, 250}, Case{200, 200, 30, 0, 30, -150}}) {
    HandleDeviceLost(nullptr);
    ASSERT_EQ(HandleDeviceReset(device_.get(), {c.width, c.height}, nullptr), gfx::kOk);
    EXPECT_EQ(g_ButtonPanel.X(), c.buttonX) << c.width;
    EXPECT_EQ(g_ButtonPanel.Y(), c.buttonY) << c.width;
    EXPECT_EQ(g_SizePanel.X(), c.sizeX) << c.width;
    EXPECT_EQ(g_SizePanel.Y(), c.sizeY) << c.width;
    EXPECT_EQ(g_ButtonPanel.Width(), 170);
    EXPECT_EQ(g_SizePanel.Height(), 300);
    g_ViewCamera.FrameMove(0);
    const glm::mat4& p = g_ViewCamera.Proj();
    EXPECT_FLOAT_EQ(p[1][1] / p[0][0], float(unsigned(c.width)) / float(unsigned(c.height)));
  }
}

TEST_F(App, CameraStartsAboveAndResetsWithTheDevice) {
  EXPECT_NEAR(g_ViewCamera.Radius(), 3.0f * std::sqrt(2.0f), 1e-5f);
  glm::vec3 eye = g_ViewCamera.EyePoint();
  EXPECT_NEAR(eye.y, 3.0f, 1e-5f);
  EXPECT_NEAR(eye.z, -3.0f, 1e-5f);

  // Turn the plane with a left drag on an empty part of the button panel, and zoom.
  EXPECT_FALSE(Route(Mouse(MessageKind::ButtonDown, 480, 120, fw::MouseButton::Left, fw::kLeftHeld)));
  Route(Mouse(MessageKind::MouseMove, 400, 200, fw::MouseButton::Left, fw::kLeftHeld));
  g_ViewCamera.FrameMove(0);
  Route(Mouse(MessageKind::ButtonUp, 400, 200));
  Message wheel;
  wheel.kind = MessageKind::Wheel;
  wheel.wheelDelta = 120;
  Route(wheel);
  g_ViewCamera.FrameMove(0);
  glm::mat4 turned = g_ViewCamera.World();
  EXPECT_NE(turned, glm::mat4(1.0f));
  EXPECT_NEAR(g_ViewCamera.Radius(), 0.9f * 3.0f * std::sqrt(2.0f), 1e-4f);

  // A resize keeps rotation and distance.
  HandleDeviceLost(nullptr);
  ASSERT_EQ(HandleDeviceReset(device_.get(), {800, 600}, nullptr), gfx::kOk);
  g_ViewCamera.FrameMove(0);
  EXPECT_EQ(g_ViewCamera.World(), turned);
  EXPECT_NEAR(g_ViewCamera.Radius(), 0.9f * 3.0f * std::sqrt(2.0f), 1e-4f);

  // A new device puts the view back at its start but keeps the plane's rotation.
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  ASSERT_EQ(HandleDeviceCreated(device_.get(), {640, 480}, nullptr), gfx::kOk);
  ASSERT_EQ(HandleDeviceReset(device_.get(), {640, 480}, nullptr), gfx::kOk);
  g_ViewCamera.FrameMove(0);
  EXPECT_NEAR(g_ViewCamera.Radius(), 3.0f * std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(g_ViewCamera.EyePoint().y, 3.0f, 1e-5f);
  EXPECT_EQ(g_ViewCamera.World(), turned);

  // Home: the edge-on view at the default distance, rotation cleared.
  Route(KeyDown(fw::Key::Home));
  g_ViewCamera.FrameMove(0);
  Message up;
  up.kind = MessageKind::KeyUp;
  up.key = fw::Key::Home;
  Route(up);
  eye = g_ViewCamera.EyePoint();
  EXPECT_NEAR(eye.y, 0.0f, 1e-5f);
  EXPECT_NEAR(eye.z, -3.0f * std::sqrt(2.0f), 1e-4f);
  EXPECT_EQ(g_ViewCamera.World(), glm::mat4(1.0f));
}

TEST_F(App, ControlsRouteBeforeTheCamera) {
  // A press on a button is the button's: the camera does not turn and the message stops (the
  // release lands outside the button, so nothing is clicked).
  glm::mat4 before = g_ViewCamera.World();
  EXPECT_TRUE(Route(Mouse(MessageKind::ButtonDown, 560, 20, fw::MouseButton::Left, fw::kLeftHeld)));
  Route(Mouse(MessageKind::MouseMove, 500, 200, fw::MouseButton::Left, fw::kLeftHeld));
  g_ViewCamera.FrameMove(0);
  Route(Mouse(MessageKind::ButtonUp, 500, 200));
  EXPECT_EQ(g_ViewCamera.World(), before);
  // The label is no control to press: a press on it reaches the camera.
  EXPECT_FALSE(Route(Mouse(MessageKind::ButtonDown, 560, 430, fw::MouseButton::Left, fw::kLeftHeld)));
  Route(Mouse(MessageKind::ButtonUp, 560, 430));
}

TEST_F(App, SliderSetsTheSizeAndRebuildsTheMapOnEveryEvent) {
  SetSlider(32);
  ASSERT_EQ(g_nTexSize, 32u);
  fw::Slider* slider = g_SizePanel.GetSlider(ID_SIZE_SLIDER);
  int centre = g_SizePanel.X() + slider->ThumbCentre();

  // Press and release without moving: one event, same size, a new map.
  std::uint32_t state = g_nRandState;
  EXPECT_TRUE(Route(Mouse(MessageKind::ButtonDown, centre, 455, fw::MouseButton::Left, fw::kLeftHeld)));
  EXPECT_TRUE(Route(Mouse(MessageKind::ButtonUp, centre, 455)));
  EXPECT_EQ(g_nTexSize, 32u);
  EXPECT_EQ(Label(), "SIZE:  32");
  EXPECT_EQ(DrawsBetween(state, g_nRandState), 2 * 32 * 32);

  // A drag from 32 to 100 in small steps: one rebuild per distinct value, one more on release.
  state = g_nRandState;
  Route(Mouse(MessageKind::ButtonDown, centre, 455, fw::MouseButton::Left, fw::kLeftHeld));
  long expected = 0;
  int last = 32;
  for (int x = centre; x <= 320 + 117; ++x) {
    Route(Mouse(MessageKind::MouseMove, x, 455, fw::MouseButton::Left, fw::kLeftHeld));
    if (int(g_nTexSize) != last) {
      last = int(g_nTexSize);
      expected += 2L * last * last;
    }
  }
  EXPECT_EQ(g_nTexSize, 100u);
  Route(Mouse(MessageKind::ButtonUp, 320 + 117, 455));
  expected += 2L * 100 * 100;
  EXPECT_EQ(DrawsBetween(state, g_nRandState), expected);
  EXPECT_EQ(g_pRandTexture->Width(), 100);
  EXPECT_EQ(Label(), "SIZE: 100");

  // Past either end: 1 and 256, never outside; the label pads to three characters.
  SetSlider(1);
  Route(Mouse(MessageKind::ButtonDown, g_SizePanel.X() + slider->ThumbCentre(), 455, fw::MouseButton::Left, fw::kLeftHeld));
  Route(Mouse(MessageKind::MouseMove, 0, 455, fw::MouseButton::Left, fw::kLeftHeld));
  Route(Mouse(MessageKind::ButtonUp, 0, 455));
  EXPECT_EQ(g_nTexSize, 1u);
  EXPECT_EQ(Label(), "SIZE:   1");
  EXPECT_EQ(g_pRandTexture->Width(), 1);
  Route(Mouse(MessageKind::ButtonDown, g_SizePanel.X() + slider->ThumbCentre(), 455, fw::MouseButton::Left, fw::kLeftHeld));
  Route(Mouse(MessageKind::MouseMove, 639, 455, fw::MouseButton::Left, fw::kLeftHeld));
  Route(Mouse(MessageKind::ButtonUp, 639, 455));
  EXPECT_EQ(g_nTexSize, 256u);
  EXPECT_EQ(Label(), "SIZE: 256");

  // Track clicks left of the thumb step down by one; the double click's second press steps again.
  state = g_nRandState;
  Route(Mouse(MessageKind::ButtonDown, 400, 455, fw::MouseButton::Left, fw::kLeftHeld));
  Route(Mouse(MessageKind::ButtonUp, 400, 455));
  Route(Mouse(MessageKind::DoubleClick, 400, 455, fw::MouseButton::Left, fw::kLeftHeld));
  Route(Mouse(MessageKind::ButtonUp, 400, 455));
  EXPECT_EQ(g_nTexSize, 254u);
  EXPECT_EQ(DrawsBetween(state, g_nRandState), 2L * (255 * 255 + 254 * 254));
  SetSlider(32);
}

// Colour classes of the overlay's pixels.
bool Whitish(std::uint32_t c) { return gfx::RedOf(c) > 200 && gfx::GreenOf(c) > 200 && gfx::BlueOf(c) > 200; }
bool Orangeish(std::uint32_t c) {
  return gfx::RedOf(c) > 200 && gfx::GreenOf(c) > 120 && gfx::GreenOf(c) < 200 && gfx::BlueOf(c) < 120;
}

// Pixels of a class in rows [top, bottom) and columns [0, 300) of the frame.
int Count(const gfx::Image& frame, int top, int bottom, bool (*is)(std::uint32_t)) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, frame.height); ++y) {
    for (int x = 0; x < 300; ++x) n += is(frame.at(x, y)) ? 1 : 0;
  }
  return n;
}

TEST_F(App, OverlayLinesStandInTheirPlacesAndColours) {
  for (int height : {480, 600}) {
    HandleDeviceLost(nullptr);
    ASSERT_EQ(device_->Reset(640, height, false), gfx::kOk);
    ASSERT_EQ(HandleDeviceReset(device_.get(), {640, height}, nullptr), gfx::kOk);
    for (bool help : {true, false}) {
      g_bHelpVisible = help;
      device_->Clear(0xFF000000u, 1.0f);
      device_->BeginScene();
      DrawOverlayText();
      device_->EndScene();
      gfx::Image frame;
      ASSERT_EQ(device_->ReadBack(&frame), gfx::kOk);
      // The framework's statistics lines are empty without a framework device: the fixed line
      // stands at y = 35, white.
      EXPECT_GT(Count(frame, 35, 50, Whitish), 50) << height;
      EXPECT_EQ(Count(frame, 50, height - 80, Whitish) + Count(frame, 50, height - 80, Orangeish), 0) << height;
      if (help) {
        EXPECT_GT(Count(frame, height - 45, height - 30, Orangeish), 50) << height;
        EXPECT_GT(Count(frame, height - 75, height - 60, Orangeish), 20) << height;
        EXPECT_EQ(Count(frame, height - 30, height, Whitish), 0) << height;
        EXPECT_EQ(Count(frame, height - 30, height, Orangeish), 0) << height;  // exact lookup: two help lines
      } else {
        EXPECT_GT(Count(frame, height - 30, height - 15, Whitish), 50) << height;
        EXPECT_EQ(Count(frame, height - 80, height, Orangeish), 0) << height;
      }
    }
  }
  g_bHelpVisible = true;
}

TEST_F(App, KeyF1TogglesTheHelpOnEveryKeyDown) {
  bool start = g_bHelpVisible;
  HandleKey(fw::Key::F1, true, false, nullptr);
  EXPECT_NE(g_bHelpVisible, start);
  HandleKey(fw::Key::F1, true, true, nullptr);  // Alt does not matter
  EXPECT_EQ(g_bHelpVisible, start);
  HandleKey(fw::Key::F1, false, false, nullptr);  // releases do nothing
  HandleKey(fw::Key::F2, true, false, nullptr);
  EXPECT_EQ(g_bHelpVisible, start);
}

}  // namespace
