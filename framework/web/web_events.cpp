// DOM input events to window messages, as framework/sdl/sdl_messages.cpp does for SDL's: the same keys,
// buttons, held-button masks, click counts and wheel notches, so the framework cannot tell which
// window system it runs on.
#include "framework/web/web_events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace fw {
namespace {

// The desktop's double click (SDL's defaults): within half a second and 32 pixels of the press before.
constexpr double kDoubleClickMilliseconds = 500.0;
constexpr int kDoubleClickRadius = 32;

// Pixels of a DOM wheel event that make one notch, and lines (the wheel's line mode scrolls three).
constexpr double kPixelsPerNotch = 100.0;
constexpr double kLinesPerNotch = 3.0;

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Tab", Key::Tab},           {"Enter", Key::Enter},         {"Shift", Key::Shift},
    {"Control", Key::Control},   {"Alt", Key::Alt},             {"Pause", Key::Pause},
    {"Escape", Key::Escape},     {" ", Key::Space},             {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown}, {"End", Key::End},             {"Home", Key::Home},
    {"ArrowLeft", Key::Left},    {"ArrowUp", Key::Up},          {"ArrowRight", Key::Right},
    {"ArrowDown", Key::Down},
};

Key LetterKey(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<Key>('A' + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(c);
  return Key::None;
}

}  // namespace

Key KeyFromDom(const EmscriptenKeyboardEvent& event) {
  const std::string_view name = event.key;
  if (name.size() == 1) {
    if (Key letter = LetterKey(name[0]); letter != Key::None) return letter;
  }
  // F1 to F12
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    const int number = std::atoi(event.key + 1);
    if (number >= 1 && number <= 12) return static_cast<Key>(int(Key::F1) + number - 1);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  // A layout whose letters are not Latin: the key's place, as "KeyA".
  const std::string_view code = event.code;
  if (code.size() == 4 && code.substr(0, 3) == "Key") return LetterKey(code[3]);
  if (code == "NumpadEnter") return Key::Enter;
  return Key::None;
}

bool TranslateKey(int eventType, const EmscriptenKeyboardEvent& event, std::vector<Message>* out) {
  Message m;
  m.kind = eventType == EMSCRIPTEN_EVENT_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
  m.key = KeyFromDom(event);
  m.alt = event.altKey;
  m.shift = event.shiftKey;
  if (m.key == Key::None) return false;
  out->push_back(m);
  if (m.kind == MessageKind::KeyDown && m.key == Key::Enter && m.alt) {
    Message c = m;
    c.kind = MessageKind::Char;
    out->push_back(c);
  }
  return true;
}

int ClickCounter::Press(MouseButton button, int x, int y, double milliseconds) {
  const bool again = button == last_ && milliseconds - time_ <= kDoubleClickMilliseconds &&
                     std::abs(x - x_) <= kDoubleClickRadius && std::abs(y - y_) <= kDoubleClickRadius;
  count_ = again ? count_ + 1 : 1;
  last_ = button;
  x_ = x;
  y_ = y;
  time_ = milliseconds;
  return count_;
}

MouseButton ButtonFromDom(unsigned short button) {
  switch (button) {
    case 0: return MouseButton::Left;
    case 1: return MouseButton::Middle;
    case 2: return MouseButton::Right;
    default: return MouseButton::None;
  }
}

Message ButtonMessage(int eventType, const EmscriptenMouseEvent& event, int x, int y, double milliseconds,
                      ClickCounter* clicks) {
  Message m;
  m.button = ButtonFromDom(event.button);
  m.x = x;
  m.y = y;
  // The DOM's mask of held buttons has our bits: 1 left, 2 right, 4 middle.
  m.buttonsHeld = static_cast<std::uint8_t>(event.buttons & (kLeftHeld | kRightHeld | kMiddleHeld));
  if (eventType == EMSCRIPTEN_EVENT_MOUSEUP) {
    m.kind = MessageKind::ButtonUp;
    return m;
  }
  m.clickCount = clicks->Press(m.button, x, y, milliseconds);
  // A second press in quick succession is a double click, and counts as a press.
  m.kind = m.clickCount >= 2 && m.clickCount % 2 == 0 ? MessageKind::DoubleClick : MessageKind::ButtonDown;
  return m;
}

void TouchGestures::Release(std::vector<Message>* out) {
  Message m{MessageKind::ButtonUp};
  m.button = MouseButton::Left;
  m.x = x_;
  m.y = y_;
  out->push_back(m);
}

void TouchGestures::Update(const std::vector<Point>& down, double milliseconds, ClickCounter* clicks,
                           std::vector<Message>* out) {
  if (down.empty()) {
    if (state_ == State::kDragging) Release(out);
    state_ = State::kIdle;
    return;
  }
  if (down.size() >= 2) {
    const double dx = down[1].x - down[0].x, dy = down[1].y - down[0].y;
    const double distance = std::max(1.0, std::sqrt(dx * dx + dy * dy));
    if (state_ != State::kPinching) {
      if (state_ == State::kDragging) Release(out);
      state_ = State::kPinching;
      startDistance_ = distance;
      sentDelta_ = 0;
      return;
    }
    // A tenth farther apart is one notch: the wheel's 10 % a notch.
    const int total = int(std::lround(std::log(distance / startDistance_) / std::log(1.1) * 120.0));
    if (total == sentDelta_) return;
    Message m{MessageKind::Wheel};
    m.x = (down[0].x + down[1].x) / 2;
    m.y = (down[0].y + down[1].y) / 2;
    m.wheelDelta = total - sentDelta_;
    sentDelta_ = total;
    out->push_back(m);
    return;
  }
  const Point& finger = down[0];
  switch (state_) {
    case State::kIdle: {
      state_ = State::kDragging;
      finger_ = finger.id;
      x_ = finger.x;
      y_ = finger.y;
      Message m;
      m.button = MouseButton::Left;
      m.x = x_;
      m.y = y_;
      m.buttonsHeld = kLeftHeld;
      m.clickCount = clicks->Press(MouseButton::Left, x_, y_, milliseconds);
      m.kind = m.clickCount >= 2 && m.clickCount % 2 == 0 ? MessageKind::DoubleClick : MessageKind::ButtonDown;
      out->push_back(m);
      return;
    }
    case State::kDragging: {
      if (finger.id != finger_ || (finger.x == x_ && finger.y == y_)) return;
      x_ = finger.x;
      y_ = finger.y;
      Message m{MessageKind::MouseMove};
      m.x = x_;
      m.y = y_;
      m.buttonsHeld = kLeftHeld;
      out->push_back(m);
      return;
    }
    case State::kPinching:
    case State::kLifting: state_ = State::kLifting; return;
  }
}

int WheelDeltaFromDom(const EmscriptenWheelEvent& event) {
  double notches = 0.0;
  switch (event.deltaMode) {
    case DOM_DELTA_PIXEL: notches = event.deltaY / kPixelsPerNotch; break;
    case DOM_DELTA_LINE: notches = event.deltaY / kLinesPerNotch; break;
    default: notches = event.deltaY; break;  // pages
  }
  return int(std::lround(-notches * 120.0));
}

}  // namespace fw
