// The slider control: thumb geometry, dragging, track steps and keys while dragging.
// Relies on the panel's routing in framework/gui.cpp; values always stay within [min, max].
// Has no page steps and no wheel handling: a track click moves one step.
#include <algorithm>
#include <cmath>
#include "framework/gui.h"
#include "framework/gui_style.h"

namespace fw {

Slider::Slider(Dialog& dialog, int id, int x, int y, int width, int height, int min, int max, int value)
    : Control(dialog, ControlKind::Slider, id, x, y, width, height),
      min_(min),
      max_(max),
      value_(std::clamp(value, min, max)) {}

void Slider::SetValue(int value) { SetValueInternal(value, false); }

void Slider::SetValueInternal(long long value, bool raise) {
  const int clamped = static_cast<int>(std::clamp<long long>(value, min_, max_));
  if (clamped == value_) return;
  value_ = clamped;
  if (raise) RaiseEvent(kEventSliderValueChanged);
}

int Slider::ThumbCentre() const {
  if (max_ == min_ || Width() <= 0) return X();
  const long long offset =
      static_cast<long long>(value_ - min_) * Width() / (static_cast<long long>(max_) - min_);
  return X() + static_cast<int>(offset);
}

int Slider::ValueFromThumbCentre(int centre) const {
  if (Width() <= 0) return value_;
  const double span = static_cast<double>(max_) - min_;
  const double raw = min_ + span * (static_cast<double>(centre) - X()) / Width() + 0.5;
  // Clamping before the truncation gives the same result as after it, and keeps the
  // conversion in range.
  return static_cast<int>(std::trunc(std::clamp(raw, static_cast<double>(min_), static_cast<double>(max_))));
}

bool Slider::OnThumb(int x, int y) const {
  const int left = ThumbCentre() - Height() / 2;
  return x >= left && x < left + Height() && y >= Y() && y < Y() + Height();
}

bool Slider::ContainsPoint(int x, int y) const { return InRect(x, y) || OnThumb(x, y); }

bool Slider::HandleMouse(const Message& message, int x, int y) {
  pointerOnThumb_ = OnThumb(x, y);
  const bool press = (message.kind == MessageKind::ButtonDown || message.kind == MessageKind::DoubleClick) &&
                     message.button == MouseButton::Left;
  if (press) {
    if (OnThumb(x, y)) {
      pressed_ = true;
      dragOffset_ = x - ThumbCentre();
      TakeCapture();
      TakeFocus();
      return true;
    }
    if (InRect(x, y)) {
      SetValueInternal(static_cast<long long>(value_) + (x > ThumbCentre() ? 1 : -1), true);
      return true;
    }
    return false;
  }
  if (message.kind == MessageKind::ButtonUp && message.button == MouseButton::Left) {
    if (!pressed_) return false;
    pressed_ = false;
    DropCapture();
    DropFocus();
    RaiseEvent(kEventSliderValueChanged);  // always, also when the drag changed nothing
    return true;
  }
  if (message.kind == MessageKind::MouseMove && pressed_) {
    SetValueInternal(ValueFromThumbCentre(x - dragOffset_), true);
    return true;
  }
  return false;
}

bool Slider::HandleKey(const Message& message) {
  if (message.kind != MessageKind::KeyDown) return false;
  switch (message.key) {
    case Key::Home:
      SetValueInternal(min_, true);
      return true;
    case Key::End:
      SetValueInternal(max_, true);
      return true;
    case Key::PageUp:
    case Key::Left:
    case Key::Up:
      SetValueInternal(static_cast<long long>(value_) - 1, true);
      return true;
    case Key::PageDown:
    case Key::Right:
    case Key::Down:
      SetValueInternal(static_cast<long long>(value_) + 1, true);
      return true;
    default:
      return false;
  }
}

void Slider::CancelPress() {
  pressed_ = false;
  DropCapture();
  DropFocus();
}

void Slider::Render(gfx::Sprite& sprite, gfx::Font& /*font*/, float originX, float originY, bool hovered) {
  const float scale = Scale(), line = style::LineWidth(scale);
  const float left = originX + static_cast<float>(X());
  const float top = originY + static_cast<float>(Y());
  const float width = static_cast<float>(Width());
  const float height = static_cast<float>(Height());
  // Track: a bar a quarter of the height (at least 4 units) through the middle.
  const float barHeight = std::max(4.0f, std::floor(height / 4));
  const float barTop = std::floor(top + (height - barHeight) / 2);
  const gfx::RectF bar = style::Rect(left, barTop, width, barHeight);
  const float centre = originX + static_cast<float>(ThumbCentre());
  sprite.DrawRect(style::Scaled(bar, scale), style::kTrackFill);
  sprite.DrawRect(style::Scaled({bar.left, bar.top, std::max(bar.left, centre), bar.bottom}, scale), style::kTrackFilled);
  style::DrawFrame(sprite, style::Scaled(bar, scale), style::kBorder, line);
  // Thumb: a square as high as the slider, centred on the value's offset.
  const float side = height;
  const gfx::RectF thumb = style::Scaled(style::Rect(centre - std::floor(side / 2), top, side, side), scale);
  // The thumb lights up only while the pointer is over it, not anywhere over the track.
  const bool thumbHovered = hovered && pointerOnThumb_;
  const std::uint32_t fill = pressed_ ? style::kThumbPressed : (thumbHovered ? style::kThumbHover : style::kThumbFill);
  sprite.DrawRect(thumb, fill);
  style::DrawFrame(sprite, thumb, style::kThumbBorder, line);
}

}  // namespace fw
