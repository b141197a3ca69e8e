// The model-viewer camera and its arcballs, on GLM quaternions. Drags are gathered as they
// come and applied at the frame update, as the wheel is; rotations are kept orthonormal.
// Does no keyboard movement of the look-at point and no mouse capture of its own.
#include "framework/camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace fw {

namespace {

constexpr glm::quat kIdentity{1, 0, 0, 0};

// The shortest rotation taking unit vector `from` onto unit vector `to`.
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const float d = glm::dot(from, to);
  if (d >= 1.0f - 1e-7f) return kIdentity;
  if (d <= -1.0f + 1e-6f) {
    // Opposite points: half a turn about any axis perpendicular to them.
    glm::vec3 axis = glm::cross(from, glm::vec3(0, 0, 1));
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(from, glm::vec3(0, 1, 0));
    axis = glm::normalize(axis);
    return glm::quat(0, axis.x, axis.y, axis.z);
  }
  const glm::vec3 axis = glm::cross(from, to);
  return glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z));
}

// The world-to-view rotation of a left-handed camera looking along `direction` with +y up
// (+z up when looking straight up or down); identity for a zero direction.
glm::quat LookRotation(const glm::vec3& direction) {
  if (glm::dot(direction, direction) < 1e-12f) return kIdentity;
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 up(0, 1, 0);
  if (glm::length(glm::cross(up, forward)) < 1e-6f) up = glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  const glm::vec3 trueUp = glm::cross(forward, right);
  // Rows right, up, forward: a world vector's view coordinates are its dot products with them.
  return glm::normalize(glm::quat_cast(glm::transpose(glm::mat3(right, trueUp, forward))));
}

unsigned ButtonBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return kLeftHeld;
    case MouseButton::Right: return kRightHeld;
    case MouseButton::Middle: return kMiddleHeld;
    default: return 0;
  }
}

}  // namespace

// ---- Arcball ------------------------------------------------------------------------------

void Arcball::SetWindow(int width, int height, float radius) {
  width_ = width;
  height_ = height;
  radius_ = radius;
}

glm::vec3 Arcball::ToSphere(int x, int y) const {
  const float halfWidth = static_cast<float>(width_) * 0.5f;
  const float halfHeight = static_cast<float>(height_) * 0.5f;
  if (halfWidth <= 0 || halfHeight <= 0 || radius_ <= 0) return {0, 0, -1};
  const float sx = (static_cast<float>(x) - halfWidth) / (radius_ * halfWidth);
  const float sy = -(static_cast<float>(y) - halfHeight) / (radius_ * halfHeight);
  const float lengthSquared = sx * sx + sy * sy;
  if (lengthSquared > 1.0f) {
    const float scale = 1.0f / std::sqrt(lengthSquared);
    return {sx * scale, sy * scale, 0.0f};  // outside the outline: on the rim
  }
  // The sphere's side facing the viewer, which looks along +z.
  return {sx, sy, -std::sqrt(1.0f - lengthSquared)};
}

void Arcball::Begin(int x, int y) {
  dragging_ = true;
  last_ = ToSphere(x, y);
}

void Arcball::Move(int x, int y) {
  if (!dragging_) return;
  const glm::vec3 current = ToSphere(x, y);
  pending_ = glm::normalize(RotationBetween(last_, current) * pending_);
  last_ = current;
}

glm::quat Arcball::TakeRotation() {
  const glm::quat rotation = pending_;
  pending_ = kIdentity;
  return rotation;
}

// ---- ModelViewerCamera --------------------------------------------------------------------

ModelViewerCamera::ModelViewerCamera() : maxDistance_(FLT_MAX) {
  SetProjParams(fieldOfView_, aspect_, near_, far_);
  UpdateMatrices();
}

void ModelViewerCamera::SetViewParams(const glm::vec3& eye, const glm::vec3& lookAt) {
  defaultEye_ = eye;
  defaultLookAt_ = lookAt;
  eye_ = eye;
  lookAt_ = lookAt;
  viewRotation_ = LookRotation(lookAt - eye);
  viewBall_.ClearPending();
  defaultDistance_ = distance_ = glm::length(lookAt - eye);
  minDistance_ = 1.0f;
  maxDistance_ = FLT_MAX;
  UpdateMatrices();
}

gfx::Status ModelViewerCamera::SetProjParams(float fieldOfView, float aspect, float nearPlane, float farPlane) {
  const bool valid = fieldOfView > 0 && fieldOfView < 3.14159f && aspect > 0 && std::isfinite(aspect) &&
                     nearPlane > 0 && farPlane > nearPlane && std::isfinite(farPlane);
  if (!valid) return gfx::kErrInvalidArg;
  fieldOfView_ = fieldOfView;
  aspect_ = aspect;
  near_ = nearPlane;
  far_ = farPlane;
  proj_ = glm::transpose(glm::perspectiveLH_ZO(fieldOfView_, aspect_, near_, far_));
  return gfx::kOk;
}

void ModelViewerCamera::SetWindow(int width, int height, float radius) {
  modelBall_.SetWindow(width, height, radius);
  viewBall_.SetWindow(width, height, radius);
}

bool ModelViewerCamera::HandleMessage(const Message& message) {
  switch (message.kind) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
      if (message.key != Key::Home) return false;
      homeDown_ = message.kind == MessageKind::KeyDown;
      return true;
    case MessageKind::ButtonDown:
    case MessageKind::DoubleClick: {
      buttonsDown_ |= ButtonBit(message.button);
      Arcball* ball = message.button == MouseButton::Left    ? &modelBall_
                      : message.button == MouseButton::Right ? &viewBall_
                                                             : nullptr;
      if (ball == nullptr) return false;
      const bool inside = message.x >= 0 && message.x < ball->WindowWidth() && message.y >= 0 &&
                          message.y < ball->WindowHeight();
      if (inside) ball->Begin(message.x, message.y);
      return inside;
    }
    case MessageKind::MouseMove:
      modelBall_.Move(message.x, message.y);
      viewBall_.Move(message.x, message.y);
      return modelBall_.IsDragging() || viewBall_.IsDragging();
    case MessageKind::ButtonUp: {
      buttonsDown_ &= ~ButtonBit(message.button);
      Arcball* ball = message.button == MouseButton::Left    ? &modelBall_
                      : message.button == MouseButton::Right ? &viewBall_
                                                             : nullptr;
      if (ball == nullptr || !ball->IsDragging()) return false;
      ball->Move(message.x, message.y);
      ball->End();
      return true;
    }
    case MessageKind::Wheel:
      // Only the last wheel message before a frame update counts.
      pendingNotches_ = message.wheelDelta / 120;
      return true;
    case MessageKind::CaptureLost:
      buttonsDown_ = 0;
      modelBall_.End();
      viewBall_.End();
      return false;
    default:
      return false;
  }
}

void ModelViewerCamera::Reset() {
  eye_ = defaultEye_;
  lookAt_ = defaultLookAt_;
  distance_ = defaultDistance_;
  modelRotation_ = kIdentity;
  viewRotation_ = kIdentity;
  modelBall_.ClearPending();
  viewBall_.ClearPending();
  modelBall_.SetRadius(1.0f);
  viewBall_.SetRadius(1.0f);
}

void ModelViewerCamera::FrameMove(float /*elapsedSeconds*/) {
  if (homeDown_) Reset();
  if (pendingNotches_ != 0) {
    distance_ -= static_cast<float>(pendingNotches_) * distance_ * 0.1f;
    pendingNotches_ = 0;
  }
  distance_ = std::clamp(distance_, minDistance_, maxDistance_);
  viewRotation_ = glm::normalize(viewBall_.TakeRotation() * viewRotation_);
  // The model's drag is a rotation in view space; carry it into world space.
  const glm::quat inView = modelBall_.TakeRotation();
  const glm::quat inWorld = glm::conjugate(viewRotation_) * inView * viewRotation_;
  modelRotation_ = glm::normalize(inWorld * modelRotation_);
  UpdateMatrices();
}

void ModelViewerCamera::UpdateMatrices() {
  const glm::mat3 rotation = glm::mat3_cast(viewRotation_);  // world to view
  const glm::vec3 forward = glm::conjugate(viewRotation_) * glm::vec3(0, 0, 1);
  eye_ = lookAt_ - forward * distance_;
  // The look-at matrix, with its translation written so that the eye lands exactly at the
  // origin: view(p) = R (p - lookAt) + (0, 0, distance).
  glm::mat4 view(rotation);
  view[3] = glm::vec4(rotation * -lookAt_ + glm::vec3(0, 0, distance_), 1.0f);
  view_ = glm::transpose(view);
  world_ = glm::transpose(glm::translate(glm::mat4(1.0f), lookAt_) * glm::mat4_cast(modelRotation_));
}

}  // namespace fw
