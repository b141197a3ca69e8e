// The model-viewer camera as the application sets it up: start view, wheel, Home, resize,
// device re-creation and the two arcball drags, fed with synthetic messages.
// Checks the row-vector, left-handed conventions against GLM's own look-at and perspective.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include "framework/camera.h"
#include "tests/messages.h"

namespace {

using fw::Message;
using fw::MessageKind;
using fw::MouseButton;

const float kStartDistance = 3.0f * std::sqrt(2.0f);

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

bool MatricesNear(const glm::mat4& a, const glm::mat4& b, float tolerance = 1e-4f) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::abs(a[c][r] - b[c][r]) > tolerance) return false;
  return true;
}

Message Wheel(int delta) {
  Message m;
  m.kind = MessageKind::Wheel;
  m.wheelDelta = delta;
  return m;
}
Message HomeKey(bool down) {
  Message m;
  m.kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
  m.key = fw::Key::Home;
  return m;
}

// The application's settings: created at (0, 3, -3) looking at the origin, reset at 640 x 480.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.SetViewParams({0, 3, -3}, {0, 0, 0});
    ASSERT_EQ(camera.SetProjParams(0.7853982f, 640.0f / 480.0f, 0.1f, 1000.0f), gfx::kOk);
    camera.SetWindow(640, 480, 0.9f);
    camera.FrameMove(0.016f);
  }
  void Drag(MouseButton button, int fromX, int fromY, int toX, int toY) {
    camera.HandleMessage(Mouse(MessageKind::ButtonDown, fromX, fromY, button));
    camera.HandleMessage(Mouse(MessageKind::MouseMove, (fromX + toX) / 2, (fromY + toY) / 2, button));
    camera.HandleMessage(Mouse(MessageKind::MouseMove, toX, toY, button));
    camera.HandleMessage(Mouse(MessageKind::ButtonUp, toX, toY, button));
    camera.FrameMove(0.016f);
  }
  // Where a model-space point lands in view space.
  glm::vec3 InView(const glm::vec3& p) const { return glm::vec3(glm::vec4(p, 1) * (camera.World() * camera.View())); }

  fw::ModelViewerCamera camera;
};

TEST(CameraDefaults, ConstructedCameraIsFiveUnitsAway) {
  fw::ModelViewerCamera camera;
  EXPECT_FLOAT_EQ(camera.Radius(), 5.0f);
  camera.FrameMove(0);
  EXPECT_FLOAT_EQ(camera.Radius(), 5.0f);
}

TEST_F(CameraTest, StartsAtTheEyeLookingAtTheOriginWithRowVectorLeftHandedMatrices) {
  ExpectNear(camera.EyePoint(), {0, 3, -3});
  EXPECT_NEAR(camera.Radius(), kStartDistance, 1e-5f);
  EXPECT_TRUE(MatricesNear(camera.View(), glm::transpose(glm::lookAtLH(glm::vec3(0, 3, -3), glm::vec3(0),
                                                                       glm::vec3(0, 1, 0)))));
  EXPECT_TRUE(MatricesNear(camera.Proj(),
                           glm::transpose(glm::perspectiveLH_ZO(0.7853982f, 640.0f / 480.0f, 0.1f, 1000.0f))));
  EXPECT_TRUE(MatricesNear(camera.World(), glm::mat4(1.0f)));
  // The look-at point projects to the screen's centre at the distance's depth; the eye's
  // forward is +z in view space.
  const glm::vec4 clip = glm::vec4(0, 0, 0, 1) * (camera.World() * camera.View() * camera.Proj());
  EXPECT_NEAR(clip.x, 0, 1e-5f);
  EXPECT_NEAR(clip.y, 0, 1e-5f);
  EXPECT_NEAR(clip.w, kStartDistance, 1e-4f);
  EXPECT_GT(clip.z / clip.w, 0);
  EXPECT_LT(clip.z / clip.w, 1);
}

TEST_F(CameraTest, WheelMovesTheEyeAtTheNextFrameByTenPercentPerNotchOfTheLastMessage) {
  struct Case {
    const char* name;
    std::vector<int> deltas;
    float expected;
  };
  const Case cases[] = {
      {"one notch away", {120}, kStartDistance * 0.9f},
      {"one notch toward", {-120}, kStartDistance * 1.1f},
      {"two notches in one message", {240}, kStartDistance * 0.8f},
      {"partial notch rounds toward zero", {359}, kStartDistance * 0.8f},
      {"less than a notch", {119}, kStartDistance},
      {"less than a notch toward", {-119}, kStartDistance},
      {"ten notches clamp to 1", {1200}, 1.0f},
      {"many notches clamp to 1", {12000}, 1.0f},
      {"only the last of several counts", {120, 480, -120}, kStartDistance * 1.1f},
      {"a last message below a notch cancels", {480, 60}, kStartDistance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera.SetViewParams({0, 3, -3}, {0, 0, 0});
    for (int delta : c.deltas) camera.HandleMessage(Wheel(delta));
    EXPECT_NEAR(camera.Radius(), kStartDistance, 1e-5f) << "nothing moves before the frame update";
    camera.FrameMove(0.016f);
    EXPECT_NEAR(camera.Radius(), c.expected, 1e-4f);
    EXPECT_NEAR(glm::length(camera.EyePoint()), c.expected, 1e-4f);
    camera.FrameMove(0.016f);
    EXPECT_NEAR(camera.Radius(), c.expected, 1e-4f) << "notches are used once";
  }
}

TEST_F(CameraTest, HomeResetsEveryFrameWhileHeldToTheMinusZSide) {
  Drag(MouseButton::Left, 320, 240, 400, 200);
  Drag(MouseButton::Right, 320, 240, 250, 300);
  camera.HandleMessage(Wheel(240));
  camera.FrameMove(0.016f);
  camera.HandleMessage(HomeKey(true));
  camera.FrameMove(0.016f);
  ExpectNear(camera.EyePoint(), {0, 0, -kStartDistance});
  EXPECT_NEAR(camera.Radius(), kStartDistance, 1e-5f);
  EXPECT_TRUE(MatricesNear(camera.World(), glm::mat4(1.0f)));
  EXPECT_FLOAT_EQ(camera.TrackballRadius(), 1.0f);
  // Still held: a drag is undone at the next frame.
  Drag(MouseButton::Left, 320, 240, 400, 200);
  EXPECT_TRUE(MatricesNear(camera.World(), glm::mat4(1.0f)));
  // Released: the trackballs work again from the reset view; the next reset restores 0.9.
  camera.HandleMessage(HomeKey(false));
  Drag(MouseButton::Left, 320, 240, 400, 200);
  EXPECT_FALSE(MatricesNear(camera.World(), glm::mat4(1.0f)));
  camera.SetWindow(640, 480, 0.9f);
  EXPECT_FLOAT_EQ(camera.TrackballRadius(), 0.9f);
}

TEST_F(CameraTest, LeftDragTurnsTheModelWithThePointerAndLeavesTheView) {
  const glm::mat4 view = camera.View();
  // The model point nearest the eye starts at the screen's centre; dragging right and up from
  // the centre carries it right and up.
  const glm::vec3 front = glm::normalize(camera.EyePoint());
  Drag(MouseButton::Left, 320, 240, 380, 200);
  EXPECT_FALSE(MatricesNear(camera.World(), glm::mat4(1.0f)));
  EXPECT_TRUE(MatricesNear(camera.View(), view));
  const glm::vec3 moved = InView(front);
  EXPECT_GT(moved.x, 0.1f);
  EXPECT_GT(moved.y, 0.1f);
  // A pure rotation about the look-at point: lengths stay.
  EXPECT_NEAR(glm::length(glm::vec3(glm::vec4(front, 1) * camera.World())), 1.0f, 1e-5f);
}

TEST_F(CameraTest, RightDragTurnsTheCameraAboutTheLookAtPointAndLeavesTheModel) {
  Drag(MouseButton::Left, 320, 240, 380, 260);
  const glm::mat4 world = camera.World();
  const glm::mat4 view = camera.View();
  Drag(MouseButton::Right, 320, 240, 200, 240);
  EXPECT_TRUE(MatricesNear(camera.World(), world));
  EXPECT_FALSE(MatricesNear(camera.View(), view));
  EXPECT_NEAR(glm::length(camera.EyePoint()), kStartDistance, 1e-4f);
  EXPECT_NEAR(camera.Radius(), kStartDistance, 1e-5f);
  // The view stays a look-at matrix from the new eye toward the origin.
  const glm::vec4 centre = glm::vec4(0, 0, 0, 1) * camera.View();
  EXPECT_NEAR(centre.x, 0, 1e-4f);
  EXPECT_NEAR(centre.y, 0, 1e-4f);
  EXPECT_NEAR(centre.z, kStartDistance, 1e-4f);
}

TEST_F(CameraTest, PressOutsideTheWindowStartsNoDragAndButtonsHoldTheCapture) {
  EXPECT_FALSE(camera.HandleMessage(Mouse(MessageKind::ButtonDown, 640, 100, MouseButton::Left)));
  EXPECT_TRUE(camera.HasCapture()) << "a button is down";
  camera.HandleMessage(Mouse(MessageKind::MouseMove, 100, 100, MouseButton::None));
  camera.HandleMessage(Mouse(MessageKind::ButtonUp, 100, 100, MouseButton::Left));
  EXPECT_FALSE(camera.HasCapture());
  camera.FrameMove(0.016f);
  EXPECT_TRUE(MatricesNear(camera.World(), glm::mat4(1.0f)));

  // Middle does nothing but is a button held; a double click counts as a press.
  camera.HandleMessage(Mouse(MessageKind::ButtonDown, 10, 10, MouseButton::Middle));
  EXPECT_TRUE(camera.HasCapture());
  camera.HandleMessage(Mouse(MessageKind::ButtonUp, 10, 10, MouseButton::Middle));
  EXPECT_FALSE(camera.HasCapture());
  camera.HandleMessage(Mouse(MessageKind::DoubleClick, 320, 240, MouseButton::Left));
  camera.HandleMessage(Mouse(MessageKind::MouseMove, 5000, 240, MouseButton::None));  // off the sphere: the rim
  camera.HandleMessage(Mouse(MessageKind::ButtonUp, 5000, 240, MouseButton::Left));
  camera.FrameMove(0.016f);
  // From the centre to the rim is a quarter turn.
  const glm::vec3 front = glm::normalize(glm::vec3(0, 3, -3));
  const glm::vec3 moved = InView(front);
  EXPECT_NEAR(moved.x, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ResizeKeepsRotationAndDistance) {
  Drag(MouseButton::Left, 320, 240, 380, 260);
  Drag(MouseButton::Right, 320, 240, 300, 200);
  camera.HandleMessage(Wheel(120));
  camera.FrameMove(0.016f);
  const glm::mat4 world = camera.World(), view = camera.View(), proj = camera.Proj();
  const float distance = camera.Radius();
  ASSERT_EQ(camera.SetProjParams(0.7853982f, 800.0f / 300.0f, 0.1f, 1000.0f), gfx::kOk);
  camera.SetWindow(800, 300, 0.9f);
  camera.FrameMove(0.016f);
  EXPECT_TRUE(MatricesNear(camera.World(), world));
  EXPECT_TRUE(MatricesNear(camera.View(), view));
  EXPECT_FLOAT_EQ(camera.Radius(), distance);
  EXPECT_FALSE(MatricesNear(camera.Proj(), proj));
}

TEST_F(CameraTest, SetViewParamsResetsTheViewButKeepsTheModelRotation) {
  Drag(MouseButton::Left, 320, 240, 380, 260);
  Drag(MouseButton::Right, 320, 240, 300, 200);
  camera.HandleMessage(Wheel(360));
  camera.FrameMove(0.016f);
  const glm::mat4 world = camera.World();
  camera.SetViewParams({0, 3, -3}, {0, 0, 0});  // the device was created anew
  camera.FrameMove(0.016f);
  ExpectNear(camera.EyePoint(), {0, 3, -3});
  EXPECT_NEAR(camera.Radius(), kStartDistance, 1e-5f);
  EXPECT_TRUE(MatricesNear(camera.World(), world));
  // Home now returns to the new default distance.
  camera.HandleMessage(Wheel(120));
  camera.FrameMove(0.016f);
  camera.HandleMessage(HomeKey(true));
  camera.FrameMove(0.016f);
  EXPECT_NEAR(camera.Radius(), kStartDistance, 1e-5f);
}

TEST_F(CameraTest, DegenerateParametersStaySane) {
  const glm::mat4 proj = camera.Proj();
  EXPECT_EQ(camera.SetProjParams(0.78f, 0.0f, 0.1f, 1000.0f), gfx::kErrInvalidArg);
  EXPECT_EQ(camera.SetProjParams(0.78f, 1.0f, 10.0f, 1.0f), gfx::kErrInvalidArg);
  EXPECT_TRUE(MatricesNear(camera.Proj(), proj));
  // Looking straight down, or from the look-at point itself: finite matrices.
  for (const glm::vec3 eye : {glm::vec3(0, 5, 0), glm::vec3(0, 0, 0)}) {
    camera.SetViewParams(eye, {0, 0, 0});
    camera.SetWindow(0, 0, 0.9f);  // a minimised window
    Drag(MouseButton::Left, 0, 0, 10, 10);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(std::isfinite(camera.View()[c][r]));
        EXPECT_TRUE(std::isfinite(camera.World()[c][r]));
      }
  }
  EXPECT_FLOAT_EQ(camera.Radius(), 1.0f) << "a zero distance is clamped at the frame update";
}

}  // namespace
