// The browser's input events as window messages: keys by their DOM names to our key codes, mouse
// buttons with click counts kept here (the DOM gives none that html5.h passes on), the wheel's
// pixels, lines or pages in 1/120 notches. Pure translation: it registers no callback.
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

}  // namespace fw
