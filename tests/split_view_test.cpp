// The split view: each part of the window has the pixels of its mode drawn alone, on both
// devices, with the divider between them; F5, F4 and Shift+F4 choose what shows, the overlay
// names both modes, and a left drag on the divider moves it while other presses reach the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include "image/image_file.h"
#include "src/split_view.h"
#include "tests/kind_sets.h"
#include "tests/messages.h"
#include "tests/plane_frames.h"
#include "tests/test_devices.h"
#include "tests/test_folder.h"

namespace {

// The split view's state, restored after each test.
class SplitViewTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BuildControlsOnce(), gfx::kOk); }
  void TearDown() override {
    g_CompareMode = saved_.compare;
    g_bSplitView = saved_.split;
    g_fDividerPosition = saved_.position;
    g_bDividerDragged = false;
    g_TextureMode = saved_.mode;
  }
  void Split(TextureMode left, TextureMode right, float position) {
    g_TextureMode = left;
    g_CompareMode = right;
    g_bSplitView = true;
    g_fDividerPosition = position;
  }

 private:
  struct Saved {
    std::optional<TextureMode> compare = g_CompareMode;
    bool split = g_bSplitView;
    float position = g_fDividerPosition;
    TextureMode mode = g_TextureMode;
  } saved_;
};

unsigned WorstChannel(std::uint32_t a, std::uint32_t b) {
  unsigned worst = 0;
  for (int shift : {0, 8, 16}) {
    const unsigned p = (a >> shift) & 0xFF, q = (b >> shift) & 0xFF;
    worst = std::max(worst, p > q ? p - q : q - p);
  }
  return worst;
}

// Pairs of modes at two places of the divider, in the default and the grazing view, on the
// reference and the OpenGL device: outside the divider's two columns, each part equals its
// mode alone within 2/255 on every pixel, and the divider is white down the whole height.
TEST_F(SplitViewTest, EachPartHasThePixelsOfItsModeAlone) {
  std::unique_ptr<gfx::Device> reference = MakeReferenceDevice(640, 480, 0);
  ASSERT_NE(reference, nullptr);
  OpenGlDevice gl(640, 480);
  std::vector<std::pair<const char*, gfx::Device*>> devices = {{"reference", reference.get()}};
  if (gl.HasDisplay() && gl.device) devices.push_back({"OpenGL", gl.device.get()});
  struct Case {
    TextureMode left, right;
    float position;
  } cases[] = {{TextureMode::Filtered, TextureMode::Stochastic, 0.5f},
               {TextureMode::Exact, TextureMode::Hex, 0.3f},
               {TextureMode::Stochastic, TextureMode::Repeat, 0.75f}};
  const PlaneView views[] = {PlaneView{}, {"grazing", 32, {0.0f, 0.6f, -2.2f}, {0, 0, 0}, 0}};
  for (const auto& [deviceName, device] : devices) {
    if (device == gl.device.get()) gl.MakeCurrent();
    for (const Case& c : cases)
      for (const PlaneView& view : views) {
        const std::string name = std::string(deviceName) + ", " + TextureModeName(c.left) + " | " +
                                 TextureModeName(c.right) + ", " + view.name;
        g_bSplitView = false;
        const gfx::Image left = RenderPlane(*device, view, c.left);
        const gfx::Image right = RenderPlane(*device, view, c.right);
        Split(c.left, c.right, c.position);
        const gfx::Image split = RenderPlane(*device, view, c.left);
        g_bSplitView = false;
        ASSERT_EQ(split.width, 640) << name;
        const int x = SplitDividerX(640);
        long off = 0, divider = 0, compared = 0;
        for (int py = 0; py < split.height; ++py)
          for (int px = 0; px < split.width; ++px) {
            const std::uint32_t got = split.at(px, py);
            if (px == x - 1 || px == x) {
              divider += (got & 0xFFFFFFu) == 0xFFFFFFu;
              continue;
            }
            const std::uint32_t alone = px < x ? left.at(px, py) : right.at(px, py);
            off += WorstChannel(got, alone) > 2;
            ++compared;
          }
        EXPECT_EQ(off, 0) << name << ": pixels of " << compared << " off their mode alone";
        EXPECT_EQ(divider, 2L * split.height) << name << ": the divider's pixels";
      }
  }
}

TEST_F(SplitViewTest, KeysChooseTheModesAndTheOverlayNamesBoth) {
  g_TextureMode = TextureMode::Filtered;
  g_CompareMode.reset();
  g_bSplitView = false;
  bool noFurther = false;
  auto key = [&](fw::Key k, bool shift) {
    fw::Message m;
    m.kind = fw::MessageKind::KeyDown;
    m.key = k;
    m.shift = shift;
    HandleKey(k, true, false, nullptr);
    HandleWindowMessage(m, &noFurther, nullptr);
  };
  // Shift+F4 without the split view cycles the mode, as F4 does.
  key(fw::Key::F4, true);
  EXPECT_EQ(g_TextureMode, TextureMode::Repeat);
  EXPECT_FALSE(SplitViewShown());
  // F5 splits; the right part takes the next mode; Shift+F4 cycles it alone, F4 the left.
  key(fw::Key::F5, false);
  ASSERT_TRUE(SplitViewShown());
  EXPECT_STREQ(SplitViewLabel(), "Texture: repeat | hex");
  key(fw::Key::F4, true);
  EXPECT_STREQ(SplitViewLabel(), "Texture: repeat | stochastic");
  key(fw::Key::F4, false);
  EXPECT_STREQ(SplitViewLabel(), "Texture: hex | stochastic");
  // F5 again: one mode, and the compare mode is kept for the next F5.
  key(fw::Key::F5, false);
  EXPECT_FALSE(SplitViewShown());
  EXPECT_EQ(g_TextureMode, TextureMode::Hex);
  key(fw::Key::F5, false);
  EXPECT_STREQ(SplitViewLabel(), "Texture: hex | stochastic");
}

// compare:KIND with tileset2:FILE: the right part draws the second set, in the left part's mode
// (or Shift+F4's), with its kind's lookup and a map from the same random values; each part has
// the pixels of its set alone; the overlay names both kinds; a second set that its file says is
// of a kind it is not fails the device as an unreadable set does. The same on both devices.
TEST_F(SplitViewTest, KindsSideBySideHaveThePixelsOfEachSetAlone) {
  std::unique_ptr<gfx::Device> reference = MakeReferenceDevice(640, 480, 0);
  ASSERT_NE(reference, nullptr);
  OpenGlDevice gl(640, 480);
  std::vector<std::pair<const char*, gfx::Device*>> devices = {{"reference", reference.get()}};
  if (gl.HasDisplay() && gl.device) devices.push_back({"OpenGL", gl.device.get()});
  const std::filesystem::path dir = MakeTestFolder("wt_split_kinds");
  const std::optional<synth::Tiling> savedTiling = g_CompareTiling;
  const std::string savedPath = g_CompareTileSetPath;
  for (synth::Tiling tiling : {synth::Tiling::Corner, synth::Tiling::Edge3}) {
    const gfx::Image set = test::MakeKindTileSet(tiling, tiling == synth::Tiling::Edge3 ? 14 : 16);
    const std::string path = (dir / (std::string(synth::TilingName(tiling)) + ".png")).string();
    ASSERT_EQ(gfx::WriteImageFile(path, set, gfx::ImageFileKind::kPng, nullptr, {synth::TilingText(tiling)}), gfx::kOk);
    for (const auto& [deviceName, device] : devices) {
      if (device == gl.device.get()) gl.MakeCurrent();
      for (TextureMode mode : {TextureMode::Exact, TextureMode::Filtered, TextureMode::Stochastic}) {
        const std::string name = std::string(deviceName) + ", " + std::string(synth::TilingName(tiling)) + ", " +
                                 TextureModeName(mode);
        g_bSplitView = false;
        g_CompareTiling.reset();
        const gfx::Image left = RenderPlane(*device, PlaneView{}, mode);
        gfx::Image right;
        {
          const test::ShownKindSet shown(set, tiling);
          right = RenderPlane(*device, PlaneView{}, mode);
        }
        g_CompareTiling = tiling;
        g_CompareTileSetPath = path;
        g_CompareMode.reset();
        g_bSplitView = true;
        g_fDividerPosition = 0.5f;
        g_TextureMode = mode;
        ASSERT_TRUE(SplitViewShown());
        const gfx::Image split = RenderPlane(*device, PlaneView{}, mode);
        g_bSplitView = false;
        const int x = SplitDividerX(640);
        long off = 0, compared = 0, rightPixels = 0, differsFromLeft = 0;
        for (int py = 0; py < split.height; ++py)
          for (int px = 0; px < split.width; ++px) {
            if (px == x - 1 || px == x) continue;
            const std::uint32_t alone = px < x ? left.at(px, py) : right.at(px, py);
            off += WorstChannel(split.at(px, py), alone) > 2;
            ++compared;
            if (px > x && !IsClearColour(alone)) {
              ++rightPixels;
              differsFromLeft += WorstChannel(left.at(px, py), right.at(px, py)) > 8;
            }
          }
        // The reference device interpolates a scissored draw from another origin: a gradient one
        // unit off in its last place can change a filtered read's probes at a rare pixel (the
        // edge set's filtered mode shows the same, some 10 pixels of 300000).
        EXPECT_LE(off, compared / 10000) << name;
        EXPECT_GT(differsFromLeft, rightPixels / 2) << name << ": the right part shows the second set";
      }
    }
  }
  // The overlay's lines and the keys.
  g_CompareTiling = synth::Tiling::Corner;
  g_CompareMode.reset();
  g_bSplitView = true;
  g_TextureMode = TextureMode::Filtered;
  EXPECT_STREQ(SplitViewLabel(), "Texture: filtered (mip-mapped, 8x anisotropic)");
  EXPECT_STREQ(SplitKindsLabel(), "Tiles: edge | edge");  // no second set on a device yet
  EXPECT_EQ(SplitRightMode(), TextureMode::Filtered);
  NextCompareMode();
  EXPECT_STREQ(SplitViewLabel(), "Texture: filtered | repeat");
  // A second set that breaks its kind's rules: the device is not made.
  const std::string bad = (dir / "bad.png").string();
  ASSERT_EQ(gfx::WriteImageFile(bad, test::MakeKindTileSet(synth::Tiling::Corner, 16), gfx::ImageFileKind::kPng, nullptr,
                                {synth::TilingText(synth::Tiling::Edge)}),
            gfx::kOk);
  g_CompareTileSetPath = bad;
  const fw::BackBufferDesc backBuffer{640, 480};
  EXPECT_EQ(HandleDeviceCreated(reference.get(), backBuffer, nullptr), gfx::kErrInvalidData);
  HandleDeviceDestroyed(nullptr);
  g_CompareTiling = savedTiling;
  g_CompareTileSetPath = savedPath;
  std::filesystem::remove_all(dir);
}

// A press on the divider (not on a panel) takes the drag: moves set its place, the camera does
// not turn, the release ends it; a press away from it reaches the camera.
TEST_F(SplitViewTest, ALeftDragOnTheDividerMovesIt) {
  Split(TextureMode::Filtered, TextureMode::Stochastic, 0.5f);
  EXPECT_FALSE(HandleDividerMessage(Mouse(fw::MessageKind::ButtonDown, 300, 240, fw::MouseButton::Left, fw::kLeftHeld), 640));
  EXPECT_FALSE(g_bDividerDragged);
  EXPECT_FALSE(HandleDividerMessage(Mouse(fw::MessageKind::ButtonDown, 320, 240, fw::MouseButton::Right, fw::kRightHeld), 640));
  EXPECT_TRUE(HandleDividerMessage(Mouse(fw::MessageKind::ButtonDown, 322, 240, fw::MouseButton::Left, fw::kLeftHeld), 640));
  EXPECT_TRUE(HandleDividerMessage(Mouse(fw::MessageKind::MouseMove, 160, 250, fw::MouseButton::None, fw::kLeftHeld), 640));
  EXPECT_EQ(SplitDividerX(640), 160);
  EXPECT_TRUE(HandleDividerMessage(Mouse(fw::MessageKind::MouseMove, -50, 250, fw::MouseButton::None, fw::kLeftHeld), 640));
  EXPECT_EQ(SplitDividerX(640), 0) << "held inside the window";
  EXPECT_TRUE(HandleDividerMessage(Mouse(fw::MessageKind::MouseMove, 480, 250, fw::MouseButton::None, fw::kLeftHeld), 640));
  EXPECT_TRUE(HandleDividerMessage(Mouse(fw::MessageKind::ButtonUp, 480, 250, fw::MouseButton::Left, 0), 640));
  EXPECT_FALSE(g_bDividerDragged);
  EXPECT_EQ(SplitDividerX(640), 480);
  EXPECT_EQ(SplitDividerX(1280), 960) << "a fraction of the width";
  EXPECT_FALSE(HandleDividerMessage(Mouse(fw::MessageKind::MouseMove, 400, 250, fw::MouseButton::None, 0), 640));
  EXPECT_EQ(SplitDividerX(640), 480);
  // Without the split view the divider takes nothing.
  g_bSplitView = false;
  EXPECT_FALSE(HandleDividerMessage(Mouse(fw::MessageKind::ButtonDown, 480, 240, fw::MouseButton::Left, fw::kLeftHeld), 640));
}

}  // namespace
