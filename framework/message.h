// The window message record: the window system's events are translated into these before
// anything in the framework or the application sees them. Mouse positions are client pixels, y down.
#pragma once
#include <cstdint>
#include <string>

namespace fw {

// Key codes keep the classic virtual-key numbers (F1 = 112), so tables read naturally.
enum class Key : std::uint16_t {
  None = 0,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Control = 17,
  Alt = 18,
  Pause = 19,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  A = 65, D = 68, E = 69, Q = 81, S = 83, W = 87,
  F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117,
  F7 = 118, F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123,
};

enum class MouseButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

// Bit flags of the buttons held while a mouse message was generated.
enum ButtonMask : std::uint8_t { kLeftHeld = 1, kRightHeld = 2, kMiddleHeld = 4 };

enum class MessageKind : std::uint8_t {
  None,
  KeyDown,      // also auto-repeats; `alt` and `shift` tell whether Alt or Shift was held
  KeyUp,
  Char,         // Alt+Enter arrives as Char with key == Enter and alt == true
  MouseMove,
  ButtonDown,   // clickCount 1; a second quick press arrives as DoubleClick
  DoubleClick,  // counts as a press wherever a press counts
  ButtonUp,
  Wheel,        // wheelDelta in 1/120 notches, positive = away from the user
  Paint,        // the window was exposed and needs its picture again
  Resized,      // the client area changed to width x height
  Minimized,
  Restored,
  Close,        // the user asked to close the window
  CaptureLost,  // the window lost the mouse (focus lost)
  FileDropped,  // a file was dropped on the window; `path` names it
};

struct Message {
  MessageKind kind = MessageKind::None;
  Key key = Key::None;
  bool alt = false;
  bool shift = false;
  int x = 0, y = 0;                  // mouse position in client pixels
  MouseButton button = MouseButton::None;
  std::uint8_t buttonsHeld = 0;      // ButtonMask bits, after this message took effect
  int clickCount = 0;
  int wheelDelta = 0;                // multiples of 120 per notch
  int width = 0, height = 0;         // for Resized
  std::string path{};                // for FileDropped
};

}  // namespace fw
