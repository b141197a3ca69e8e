// Panels of flat controls (button, static text, slider) that see window messages first and say
// whether they used them, raising control events to a callback; drawn with sprite rectangles and
// the GUI font. Relies on fw::Message and gfx::Sprite/Font; does no OS-level mouse capture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "framework/message.h"
#include "image/status.h"

namespace gfx {
class Sprite;
class Font;
}  // namespace gfx

namespace fw {

using gfx::Status;

// Event kinds passed to a dialog's callback.
enum GuiEvent : int {
  kEventButtonClicked = 1,
  kEventSliderValueChanged = 2,
};

enum class ControlKind : std::uint8_t { Button, Static, Slider };
enum class TextAlign : std::uint8_t { Centre, Left };  // text is always centred vertically

class Dialog;
class Control;

// Called synchronously from inside Dialog::HandleMessage when a control raises an event.
using ControlCallback = void (*)(int event, int controlId, Control* control, void* userContext);

// What every control has: an id, a kind and a rectangle in its panel's coordinates.
class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  int Id() const { return id_; }
  ControlKind Kind() const { return kind_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLocation(int x, int y) { x_ = x; y_ = y; }
  void SetSize(int width, int height) { width_ = width; height_ = height; }

  // Whether the mouse at (x, y), in panel coordinates, is over the control.
  virtual bool ContainsPoint(int x, int y) const { return InRect(x, y); }
  bool HasFocus() const;

 protected:
  Control(Dialog& dialog, ControlKind kind, int id, int x, int y, int width, int height)
      : dialog_(dialog), kind_(kind), id_(id), x_(x), y_(y), width_(width), height_(height) {}

  // Each returns true when the control used the message. Mouse positions are panel coordinates.
  virtual bool HandleKey(const Message&) { return false; }
  virtual bool HandleMouse(const Message&, int /*x*/, int /*y*/) { return false; }
  // The mouse capture went away without a release: end any press quietly.
  virtual void CancelPress() {}
  // Draws at the panel's origin; `hovered` tells whether the mouse is over the control.
  virtual void Render(gfx::Sprite& sprite, gfx::Font& font, float originX, float originY, bool hovered) = 0;

  bool InRect(int x, int y) const { return x >= x_ && x < x_ + width_ && y >= y_ && y < y_ + height_; }
  // The panel's pixels to a unit of its places (Dialog::SetScale).
  float Scale() const;
  void TakeFocus();
  void DropFocus();
  void TakeCapture();
  void DropCapture();
  void RaiseEvent(int event);

 private:
  friend class Dialog;
  Dialog& dialog_;
  ControlKind kind_;
  int id_;
  int x_, y_, width_, height_;
};

// A push button: clicks on release inside after a press inside; optional hotkey.
class Button : public Control {
 public:
  Button(Dialog& dialog, int id, std::string_view text, int x, int y, int width, int height, Key hotkey);
  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);
  Key Hotkey() const { return hotkey_; }

 protected:
  bool HandleMouse(const Message& message, int x, int y) override;
  void CancelPress() override;
  void Render(gfx::Sprite& sprite, gfx::Font& font, float originX, float originY, bool hovered) override;

 private:
  std::string text_;
  Key hotkey_;
  bool pressed_ = false;
  bool pointerInside_ = false;  // while pressed: whether a release now would click
};

// A text label; takes no input and raises no events.
class Static : public Control {
 public:
  static constexpr std::size_t kMaxCharacters = 259;
  Static(Dialog& dialog, int id, std::string_view text, int x, int y, int width, int height);
  const std::string& Text() const { return text_; }
  // Keeps the first kMaxCharacters characters (UTF-8 code points) of `text`.
  void SetText(std::string_view text);
  void SetAlignment(TextAlign align) { align_ = align; }
  bool ContainsPoint(int, int) const override { return false; }

 protected:
  void Render(gfx::Sprite& sprite, gfx::Font& font, float originX, float originY, bool hovered) override;

 private:
  std::string text_;
  TextAlign align_ = TextAlign::Centre;
};

// A horizontal slider: a track filling the rectangle and a square thumb as high as the slider.
class Slider : public Control {
 public:
  Slider(Dialog& dialog, int id, int x, int y, int width, int height, int min, int max, int value);
  int GetValue() const { return value_; }
  // Clamps into [min, max]; raises no event.
  void SetValue(int value);
  int Min() const { return min_; }
  int Max() const { return max_; }
  bool IsDragging() const { return pressed_; }
  // Thumb centre, in panel coordinates, for the current value.
  int ThumbCentre() const;

  bool ContainsPoint(int x, int y) const override;

 protected:
  bool HandleKey(const Message& message) override;
  bool HandleMouse(const Message& message, int x, int y) override;
  void CancelPress() override;
  void Render(gfx::Sprite& sprite, gfx::Font& font, float originX, float originY, bool hovered) override;

 private:
  bool OnThumb(int x, int y) const;
  // Clamps; when the value changes (and `raise`), raises the value-changed event.
  void SetValueInternal(long long value, bool raise);
  int ValueFromThumbCentre(int centre) const;

  int min_, max_, value_;
  bool pressed_ = false;
  int dragOffset_ = 0;  // pointer x minus thumb centre at the press
  bool pointerOnThumb_ = false;  // as of the last mouse message the slider saw
};

// A panel of controls. No caption, transparent background, no keyboard focus cycling; events
// only for user actions. The panel's size clips nothing: controls are hit-tested by their own
// rectangles in panel coordinates. Places and sizes are in units of the panel's scale in pixels
// (1 by default; 2 on a screen of twice the density, with a font twice as large), mouse
// positions in pixels.
class Dialog {
 public:
  Dialog() = default;
  ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  void SetCallback(ControlCallback callback, void* userContext = nullptr);

  // Each fails with kErrInvalidArg for a negative size, an id already used on this panel, or
  // (slider) an empty width or min > max; the value is clamped into the range.
  Status AddButton(int id, std::string_view text, int x, int y, int width, int height, Key hotkey = Key::None,
                   Button** out = nullptr);
  Status AddStatic(int id, std::string_view text, int x, int y, int width, int height, Static** out = nullptr);
  Status AddSlider(int id, int x, int y, int width, int height, int min = 0, int max = 100, int value = 50,
                   Slider** out = nullptr);

  // Finds a control by id and kind; null if there is none of that kind with that id.
  Control* GetControl(int id, ControlKind kind);
  Button* GetButton(int id);
  Static* GetStatic(int id);
  Slider* GetSlider(int id);

  // Offers a window message; true when one of the panel's controls used it.
  bool HandleMessage(const Message& message);

  void SetLocation(int x, int y) { x_ = x; y_ = y; }
  void SetSize(int width, int height) { width_ = width; height_ = height; }
  // Pixels to a unit of the panel's places and sizes: controls are drawn that many times as large
  // (in a font built so), and a mouse position's pixels are divided by it.
  void SetScale(float scale) { scale_ = scale > 0.0f ? scale : 1.0f; }
  float Scale() const { return scale_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Whether a control of this panel holds the mouse capture (the window should capture the mouse).
  bool HasCapture() const { return capture_ != nullptr; }
  Control* FocusedControl() const { return focus_; }

  // Draws every control in one sprite batch (Begin .. End); allocates nothing.
  void Render(gfx::Sprite& sprite, gfx::Font& font, float elapsedSeconds);

 private:
  friend class Control;
  Status Add(std::unique_ptr<Control> control, int width, int height);
  Control* ControlAt(int x, int y) const;
  bool HandleMouseMessage(const Message& message);
  bool HandleKeyMessage(const Message& message);

  std::vector<std::unique_ptr<Control>> controls_;
  ControlCallback callback_ = nullptr;
  void* userContext_ = nullptr;
  Control* focus_ = nullptr;
  Control* capture_ = nullptr;
  Control* hover_ = nullptr;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  float scale_ = 1.0f;
};

}  // namespace fw
