// A model-viewer camera: orbits a look-at point at a distance set with the wheel, with one
// arcball turning the model (left button) and one turning the camera (right button); Home resets.
// Matrices are row-vector, left-handed, depth 0..1: a point maps as vec4(p, 1) * (World * View * Proj).
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include "framework/message.h"
#include "image/status.h"

namespace fw {

// A virtual trackball over a window: pointer positions map onto a sphere whose radius is a
// fraction of the half width (horizontally) and half height (vertically); points outside act
// on its rim. Rotations are in view-space coordinates.
class Arcball {
 public:
  void SetWindow(int width, int height, float radius);
  void SetRadius(float radius) { radius_ = radius; }
  float Radius() const { return radius_; }
  int WindowWidth() const { return width_; }
  int WindowHeight() const { return height_; }

  void Begin(int x, int y);
  void Move(int x, int y);
  void End() { dragging_ = false; }
  bool IsDragging() const { return dragging_; }

  // The rotation the pointer made since the last call (identity if none), and forgets it.
  glm::quat TakeRotation();
  void ClearPending() { pending_ = glm::quat(1, 0, 0, 0); }

 private:
  glm::vec3 ToSphere(int x, int y) const;

  int width_ = 640, height_ = 480;
  float radius_ = 1.0f;
  bool dragging_ = false;
  glm::vec3 last_{0, 0, -1};
  glm::quat pending_{1, 0, 0, 0};
};

class ModelViewerCamera {
 public:
  ModelViewerCamera();

  // Eye and look-at point. Resets the view rotation to look from the eye at the point (+y up),
  // the distance and default distance to |eye - lookAt| and the limits to [1, FLT_MAX]; the
  // model rotation stays.
  void SetViewParams(const glm::vec3& eye, const glm::vec3& lookAt);
  // kErrInvalidArg (keeping the old projection) unless 0 < fov < pi, aspect > 0, 0 < near < far.
  gfx::Status SetProjParams(float fieldOfView, float aspect, float nearPlane, float farPlane);
  // The arcballs' window in client pixels and their radius (fraction of the half window).
  void SetWindow(int width, int height, float radius = 0.9f);

  // Mouse buttons, moves, the wheel and the Home key; true when the message was used.
  bool HandleMessage(const Message& message);
  // Applies Home, the pending wheel notches and this frame's arcball rotations.
  void FrameMove(float elapsedSeconds);

  const glm::mat4& World() const { return world_; }
  const glm::mat4& View() const { return view_; }
  const glm::mat4& Proj() const { return proj_; }
  glm::vec3 EyePoint() const { return eye_; }
  float Radius() const { return distance_; }  // distance from the eye to the look-at point
  float TrackballRadius() const { return modelBall_.Radius(); }
  // Whether the camera wants the mouse captured (a button is down).
  bool HasCapture() const { return buttonsDown_ != 0; }

 private:
  void Reset();
  void UpdateMatrices();

  glm::vec3 defaultEye_{0, 0, -5}, defaultLookAt_{0, 0, 0};
  glm::vec3 eye_{0, 0, -5}, lookAt_{0, 0, 0};
  float defaultDistance_ = 5.0f, distance_ = 5.0f;
  float minDistance_ = 1.0f, maxDistance_;
  glm::quat viewRotation_{1, 0, 0, 0};   // world to view
  glm::quat modelRotation_{1, 0, 0, 0};  // model to world
  Arcball modelBall_, viewBall_;
  int pendingNotches_ = 0;
  bool homeDown_ = false;
  unsigned buttonsDown_ = 0;  // ButtonMask bits
  float fieldOfView_ = 0.7853982f, aspect_ = 1.0f, near_ = 1.0f, far_ = 1000.0f;
  glm::mat4 world_{1.0f}, view_{1.0f}, proj_{1.0f};
};

}  // namespace fw
