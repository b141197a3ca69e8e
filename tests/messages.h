// Mouse messages for tests and benchmarks, shaped as the window's event translation makes them:
// a move or a wheel turn carries no button and no click, a press or a release its button and one
// click, a double click two. `held` is the buttons held after the message (ButtonMask bits).
#pragma once
#include <cstdint>
#include "framework/message.h"

inline fw::Message Mouse(fw::MessageKind kind, int x, int y, fw::MouseButton button = fw::MouseButton::Left,
                         std::uint8_t held = 0) {
  const bool click = kind == fw::MessageKind::ButtonDown || kind == fw::MessageKind::ButtonUp ||
                     kind == fw::MessageKind::DoubleClick;
  fw::Message m;
  m.kind = kind;
  m.x = x;
  m.y = y;
  m.button = click ? button : fw::MouseButton::None;
  m.clickCount = kind == fw::MessageKind::DoubleClick ? 2 : click ? 1 : 0;
  m.buttonsHeld = held;
  return m;
}
