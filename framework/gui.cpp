// The panel and its message routing, plus the button and static text controls.
// Relies on fw::Message for input and gfx::Sprite/Font for drawing (framework/gui_style.h).
// Does no OS-level mouse capture: the window asks HasCapture() and captures for the panel.
#include "framework/gui.h"

#include <cmath>
#include <utility>
#include "framework/gui_style.h"

namespace fw {

namespace {

// A double click counts as a press as well. If it were left out, a press reported that way would
// never set pressed_ or take the capture, and the release after it would be ignored.
bool IsLeftPress(const Message& message) {
  return (message.kind == MessageKind::ButtonDown || message.kind == MessageKind::DoubleClick) &&
         message.button == MouseButton::Left;
}

bool IsLeftRelease(const Message& message) {
  return message.kind == MessageKind::ButtonUp && message.button == MouseButton::Left;
}

// The first `limit` code points of UTF-8 text (continuation bytes never start a code point).
std::string_view FirstCharacters(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cut falls where the first code point over the limit begins, so a multi-byte character is
    // never split. With limit 2 and "aéb" (4 bytes), a and é raise count to 2, the continuation
    // byte at index 2 is skipped, and b at index 3 finds count equal to the limit, which gives the
    // first 3 bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit) return text.substr(0, i);
  }
  return text;
}

}  // namespace

// ---- Control ------------------------------------------------------------------------------

bool Control::HasFocus() const { return dialog_.focus_ == this; }
void Control::TakeFocus() { dialog_.focus_ = this; }
void Control::DropFocus() {
  if (dialog_.focus_ == this) dialog_.focus_ = nullptr;
}
float Control::Scale() const { return dialog_.scale_; }
void Control::TakeCapture() { dialog_.capture_ = this; }
void Control::DropCapture() {
  if (dialog_.capture_ == this) dialog_.capture_ = nullptr;
}
void Control::RaiseEvent(int event) {
  if (dialog_.callback_ != nullptr) dialog_.callback_(event, id_, this, dialog_.userContext_);
}

// ---- Button -------------------------------------------------------------------------------

Button::Button(Dialog& dialog, int id, std::string_view text, int x, int y, int width, int height, Key hotkey)
    : Control(dialog, ControlKind::Button, id, x, y, width, height), text_(text), hotkey_(hotkey) {}

void Button::SetText(std::string_view text) { text_.assign(text); }

bool Button::HandleMouse(const Message& message, int x, int y) {
  if (IsLeftPress(message)) {
    // A press outside goes unused, so Dialog::HandleMouseMessage can offer it to the next control.
    if (!InRect(x, y)) return false;
    pressed_ = true;
    pointerInside_ = true;
    // Holding the capture puts this button first in the panel's routing until the release, even
    // when the pointer has left its rectangle.
    TakeCapture();
    TakeFocus();
    return true;
  }
  if (IsLeftRelease(message)) {
    if (!pressed_) return false;
    // The press is fully ended before the event goes out, so the callback sees IsPressed() false
    // and the panel without a capture.
    pressed_ = false;
    DropCapture();
    DropFocus();
    // The position is tested afresh here, not read from pointerInside_. With x 10 and width 80, a
    // release at x 89 clicks and one at x 90 does not, but both count as used.
    if (InRect(x, y)) RaiseEvent(kEventButtonClicked);
    return true;
  }
  if (message.kind == MessageKind::MouseMove && pressed_) pointerInside_ = InRect(x, y);
  return false;  // moves pass on, so a drag elsewhere keeps its updates
}

// Ends the press as a release does, but raises nothing. pointerInside_ may keep its old value,
// because drawing reads it only together with pressed_ and the next press sets it again.
void Button::CancelPress() {
  pressed_ = false;
  DropCapture();
  DropFocus();
}

void Button::Render(gfx::Sprite& sprite, gfx::Font& font, float originX, float originY, bool hovered) {
  const float scale = Scale(), line = style::LineWidth(scale);
  const gfx::RectF r = style::Scaled(style::Rect(originX + static_cast<float>(X()), originY + static_cast<float>(Y()),
                                                 static_cast<float>(Width()), static_cast<float>(Height())),
                                     scale);
  std::uint32_t fill = style::kButtonFill;
  if (pressed_ && pointerInside_) {
    fill = style::kButtonPressed;
  } else if (hovered || pressed_) {
    fill = style::kButtonHover;
  }
  sprite.DrawRect(r, fill);
  style::DrawFrame(sprite, r, style::kBorder, line);
  // A pressed button's label sinks by a line's width.
  const float sink = (pressed_ && pointerInside_) ? line : 0.0f;
  style::DrawCentredText(sprite, font, text_, {r.left, r.top + sink, r.right, r.bottom + sink}, style::kText, false,
                         line);
}

// ---- Static -------------------------------------------------------------------------------

Static::Static(Dialog& dialog, int id, std::string_view text, int x, int y, int width, int height)
    : Control(dialog, ControlKind::Static, id, x, y, width, height) {
  // Goes through SetText so that the first text gets the same length limit as later ones.
  SetText(text);
}

void Static::SetText(std::string_view text) { text_.assign(FirstCharacters(text, kMaxCharacters)); }

void Static::Render(gfx::Sprite& sprite, gfx::Font& font, float originX, float originY, bool /*hovered*/) {
  const float scale = Scale();
  const gfx::RectF r = style::Scaled(style::Rect(originX + static_cast<float>(X()), originY + static_cast<float>(Y()),
                                                 static_cast<float>(Width()), static_cast<float>(Height())),
                                     scale);
  style::DrawCentredText(sprite, font, text_, r, style::kText, align_ == TextAlign::Left, style::LineWidth(scale));
}

// ---- Dialog -------------------------------------------------------------------------------

Dialog::~Dialog() = default;

void Dialog::SetCallback(ControlCallback callback, void* userContext) {
  callback_ = callback;
  userContext_ = userContext;
}

// Takes ownership: a refused control is destroyed, so the callers must not hand out their raw
// pointer after a failure. Ids are unique across all kinds, so a button and a slider cannot share
// one.
Status Dialog::Add(std::unique_ptr<Control> control, int width, int height) {
  if (width < 0 || height < 0) return gfx::kErrInvalidArg;
  for (const auto& existing : controls_) {
    if (existing->Id() == control->Id()) return gfx::kErrInvalidArg;
  }
  controls_.push_back(std::move(control));
  return gfx::kOk;
}

Status Dialog::AddButton(int id, std::string_view text, int x, int y, int width, int height, Key hotkey,
                         Button** out) {
  auto button = std::make_unique<Button>(*this, id, text, x, y, width, height, hotkey);
  Button* raw = button.get();
  const Status status = Add(std::move(button), width, height);
  if (out != nullptr) *out = gfx::Succeeded(status) ? raw : nullptr;
  return status;
}

Status Dialog::AddStatic(int id, std::string_view text, int x, int y, int width, int height, Static** out) {
  auto label = std::make_unique<Static>(*this, id, text, x, y, width, height);
  Static* raw = label.get();
  const Status status = Add(std::move(label), width, height);
  if (out != nullptr) *out = gfx::Succeeded(status) ? raw : nullptr;
  return status;
}

Status Dialog::AddSlider(int id, int x, int y, int width, int height, int min, int max, int value,
                         Slider** out) {
  if (out != nullptr) *out = nullptr;
  // This has to come before the construction, because the Slider constructor calls std::clamp,
  // which is undefined when min is greater than max.
  if (width <= 0 || min > max) return gfx::kErrInvalidArg;
  auto slider = std::make_unique<Slider>(*this, id, x, y, width, height, min, max, value);
  Slider* raw = slider.get();
  const Status status = Add(std::move(slider), width, height);
  if (out != nullptr && gfx::Succeeded(status)) *out = raw;
  return status;
}

Control* Dialog::GetControl(int id, ControlKind kind) {
  for (const auto& control : controls_) {
    // Matching the kind as well is what makes the static_casts in the typed getters below valid.
    if (control->Id() == id && control->Kind() == kind) return control.get();
  }
  return nullptr;
}

Button* Dialog::GetButton(int id) { return static_cast<Button*>(GetControl(id, ControlKind::Button)); }
Static* Dialog::GetStatic(int id) { return static_cast<Static*>(GetControl(id, ControlKind::Static)); }
Slider* Dialog::GetSlider(int id) { return static_cast<Slider*>(GetControl(id, ControlKind::Slider)); }

Control* Dialog::ControlAt(int x, int y) const {
  // Later controls are drawn on top, so they are hit first.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    // ContainsPoint is virtual: a Static always answers false, so a label never blocks a control
    // beneath it, while a slider also counts its thumb where that sticks out past the track. A
    // slider at x 100, 20 high and at its minimum, is hit from x 90.
    if ((*it)->ContainsPoint(x, y)) return it->get();
  }
  return nullptr;
}

bool Dialog::HandleMessage(const Message& message) {
  switch (message.kind) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Char:
      return HandleKeyMessage(message);
    case MessageKind::MouseMove:
    case MessageKind::ButtonDown:
    case MessageKind::DoubleClick:
    case MessageKind::ButtonUp:
    case MessageKind::Wheel:
      return HandleMouseMessage(message);
    // Button and Slider drop the capture and focus in their own CancelPress, so HasCapture() is
    // false afterwards.
    case MessageKind::CaptureLost:
      // The release will never come: end the press without an event. Others may care too.
      if (capture_ != nullptr) capture_->CancelPress();
      return false;
    default:
      return false;
  }
}

bool Dialog::HandleKeyMessage(const Message& message) {
  // Controls take the focus on a press and drop it on release, so this mainly serves a slider
  // being dragged, which can then be stepped with the keys before hotkeys are tried.
  if (focus_ != nullptr && focus_->HandleKey(message)) return true;
  // Key::None marks a button without a hotkey, so it must not be matched here.
  if (message.kind == MessageKind::KeyDown && message.key != Key::None) {
    for (const auto& control : controls_) {
      if (control->Kind() == ControlKind::Button && static_cast<Button*>(control.get())->Hotkey() == message.key) {
        // A hotkey clicks at once on key down, without passing through the pressed state. If two
        // buttons share a key, the one added first wins.
        control->RaiseEvent(kEventButtonClicked);
        return true;
      }
    }
  }
  return false;
}

bool Dialog::HandleMouseMessage(const Message& message) {
  // The pixel's unit: the one whose span holds the pixel's left or top edge.
  const int x = (scale_ == 1.0f ? message.x : static_cast<int>(std::floor(message.x / scale_))) - x_;
  const int y = (scale_ == 1.0f ? message.y : static_cast<int>(std::floor(message.y / scale_))) - y_;
  Control* under = ControlAt(x, y);
  hover_ = under;

  // The control holding the capture (it also holds the focus), then the focused one, then the
  // one under the pointer; each is asked once.
  Control* asked[3] = {capture_, focus_, under};
  for (int i = 0; i < 3; ++i) {
    Control* control = asked[i];
    if (control == nullptr || (i > 0 && control == asked[0]) || (i > 1 && control == asked[1])) continue;
    if (control->HandleMouse(message, x, y)) return true;
  }
  // A left press where no control lies takes the focus away and is left for others.
  if (under == nullptr && IsLeftPress(message)) focus_ = nullptr;
  return false;
}

void Dialog::Render(gfx::Sprite& sprite, gfx::Font& font, float /*elapsedSeconds*/) {
  sprite.Begin();
  font.LendSolidTexel(sprite);  // shapes and captions in one run
  const float originX = static_cast<float>(x_);
  const float originY = static_cast<float>(y_);
  for (const auto& control : controls_) {
    // Controls keep panel coordinates and add the origin only when drawing, so moving the panel
    // needs no change to them.
    control->Render(sprite, font, originX, originY, control.get() == hover_);
  }
  sprite.End();
}

}  // namespace fw
