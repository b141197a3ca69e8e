// The browser's input events as window messages: keys by their DOM names to our key codes, mouse
// buttons with click counts kept here (the DOM gives none that html5.h passes on), the wheel's
// pixels, lines or pages in 1/120 notches, and touches as the mouse's left button and wheel.
// Pure translation: it registers no callback.
#pragma once
#include <emscripten/html5.h>

#include <vector>

#include "framework/message.h"

namespace fw {

// Our key for a DOM keyboard event (its `key`, and `code` where the key's name depends on the
// layout); Key::None for a key the program has no use for.
Key KeyFromDom(const EmscriptenKeyboardEvent& event);

// Appends the messages of a keydown or keyup; Alt+Enter's press also gives a Char message, as the
// desktop's does. False when the key is none of ours (the browser keeps it).
bool TranslateKey(int eventType, const EmscriptenKeyboardEvent& event, std::vector<Message>* out);

// Counts presses as the desktop does: a press of the same button within the double-click time and
// radius of the one before adds one.
class ClickCounter {
 public:
  int Press(MouseButton button, int x, int y, double milliseconds);

 private:
  MouseButton last_ = MouseButton::None;
  int x_ = 0, y_ = 0;
  double time_ = -1e9;
  int count_ = 0;
};

MouseButton ButtonFromDom(unsigned short button);

// A button press or release at (x, y) in canvas pixels, at a time on the clock in milliseconds.
Message ButtonMessage(int eventType, const EmscriptenMouseEvent& event, int x, int y, double milliseconds,
                      ClickCounter* clicks);

// The wheel's movement in 1/120 notches, positive away from the user (DOM deltaY is positive
// towards the user); a pixel wheel counts 100 pixels a notch, as Chromium scrolls.
int WheelDeltaFromDom(const EmscriptenWheelEvent& event);

// Touches as the mouse: one finger is the left button, pressed where it lands, moved with it and
// released where it lifts; two fingers pinch, and the change of their distance is the wheel's (a
// notch for each tenth farther apart, towards the plane), at the point between them. A second
// finger ends the first one's drag; after a pinch nothing is told until every finger has lifted.
class TouchGestures {
 public:
  struct Point {
    long id = 0;
    int x = 0, y = 0;  // canvas pixels
  };
  // The fingers down once the event took effect, in the order the browser lists them, at a time
  // on the clock in milliseconds; appends the messages that follow.
  void Update(const std::vector<Point>& down, double milliseconds, ClickCounter* clicks, std::vector<Message>* out);

 private:
  enum class State { kIdle, kDragging, kPinching, kLifting };
  void Release(std::vector<Message>* out);

  State state_ = State::kIdle;
  long finger_ = 0;
  int x_ = 0, y_ = 0;           // the dragging finger's last place
  double startDistance_ = 0.0;  // the pinch's first distance
  int sentDelta_ = 0;           // wheel delta told since the pinch began
};

// The fingers of a DOM touch event that are down once it took effect, in canvas pixels through
// `toCanvas` (from client pixels).
template <typename ToCanvas>
std::vector<TouchGestures::Point> FingersDown(int eventType, const EmscriptenTouchEvent& event, ToCanvas toCanvas) {
  std::vector<TouchGestures::Point> down;
  const bool lifting = eventType == EMSCRIPTEN_EVENT_TOUCHEND || eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL;
  for (int i = 0; i < event.numTouches && i < 32; ++i) {
    const EmscriptenTouchPoint& touch = event.touches[i];
    if (lifting && touch.isChanged) continue;
    TouchGestures::Point point;
    point.id = touch.identifier;
    toCanvas(double(touch.clientX), double(touch.clientY), &point.x, &point.y);
    down.push_back(point);
  }
  return down;
}

}  // namespace fw
