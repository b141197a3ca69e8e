// The page's input events as window messages, held to the desktop's: keys by their DOM names
// (and by their place where the layout's letters are not Latin), Alt+Enter's extra Char, the
// wheel's pixel, line and page modes in 1/120 notches, and click counts with the desktop's
// double-click time and radius. Built for the web only (run under node).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "framework/web/web_events.h"

namespace fw {
namespace {

EmscriptenKeyboardEvent KeyEvent(const char* key, const char* code, bool alt = false) {
  EmscriptenKeyboardEvent event{};
  std::strncpy(event.key, key, sizeof event.key - 1);
  std::strncpy(event.code, code, sizeof event.code - 1);
  event.altKey = alt;
  return event;
}

TEST(WebEvents, KeysByTheirDomNames) {
  struct Case {
    const char* key;
    const char* code;
    Key expected;
  };
  const Case cases[] = {
      {"F1", "F1", Key::F1},           {"F12", "F12", Key::F12},         {"F13", "F13", Key::None},
      {"F", "KeyF", Key(70)},          {"a", "KeyA", Key::A},            {"Q", "KeyQ", Key::Q},
      {"\xD1\x84", "KeyA", Key::A},    {"Enter", "Enter", Key::Enter},   {"Enter", "NumpadEnter", Key::Enter},
      {"Escape", "Escape", Key::Escape}, {"Home", "Home", Key::Home},    {"ArrowLeft", "ArrowLeft", Key::Left},
      {"ArrowDown", "ArrowDown", Key::Down}, {" ", "Space", Key::Space}, {"Shift", "ShiftLeft", Key::Shift},
      {"Pause", "Pause", Key::Pause},  {"1", "Digit1", Key::None},       {"Dead", "Quote", Key::None},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromDom(KeyEvent(c.key, c.code)), c.expected) << c.key << " / " << c.code;
}

TEST(WebEvents, AltEnterPressAlsoGivesACharAndUnknownKeysGiveNothing) {
  std::vector<Message> out;
  EXPECT_TRUE(TranslateKey(EMSCRIPTEN_EVENT_KEYDOWN, KeyEvent("Enter", "Enter", true), &out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, MessageKind::KeyDown);
  EXPECT_EQ(out[1].kind, MessageKind::Char);
  EXPECT_EQ(out[1].key, Key::Enter);
  EXPECT_TRUE(out[1].alt);

  out.clear();
  EXPECT_TRUE(TranslateKey(EMSCRIPTEN_EVENT_KEYUP, KeyEvent("Enter", "Enter", true), &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, MessageKind::KeyUp);

  out.clear();
  EXPECT_FALSE(TranslateKey(EMSCRIPTEN_EVENT_KEYDOWN, KeyEvent("Dead", "Quote"), &out));
  EXPECT_TRUE(out.empty());
}

TEST(WebEvents, WheelNotchesInEachDeltaMode) {
  struct Case {
    unsigned long mode;
    double deltaY;
    int expected;
  };
  const Case cases[] = {
      {DOM_DELTA_PIXEL, -100.0, 120}, {DOM_DELTA_PIXEL, 100.0, -120}, {DOM_DELTA_PIXEL, -50.0, 60},
      {DOM_DELTA_PIXEL, -300.0, 360}, {DOM_DELTA_LINE, -3.0, 120},    {DOM_DELTA_LINE, 1.0, -40},
      {DOM_DELTA_PAGE, -1.0, 120},    {DOM_DELTA_PIXEL, 0.0, 0},
  };
  for (const Case& c : cases) {
    EmscriptenWheelEvent event{};
    event.deltaMode = c.mode;
    event.deltaY = c.deltaY;
    EXPECT_EQ(WheelDeltaFromDom(event), c.expected) << "mode " << c.mode << ", deltaY " << c.deltaY;
  }
}

TEST(WebEvents, ClicksCountWithinTheDoubleClickTimeAndRadius) {
  ClickCounter clicks;
  EXPECT_EQ(clicks.Press(MouseButton::Left, 100, 100, 0.0), 1);
  EXPECT_EQ(clicks.Press(MouseButton::Left, 110, 95, 300.0), 2);     // within 500 ms and 32 pixels
  EXPECT_EQ(clicks.Press(MouseButton::Left, 110, 95, 800.0), 3);     // 500 ms after the one before
  EXPECT_EQ(clicks.Press(MouseButton::Left, 110, 95, 1301.0), 1);    // 501 ms: a new first press
  EXPECT_EQ(clicks.Press(MouseButton::Left, 143, 95, 1400.0), 1);    // 33 pixels away
  EXPECT_EQ(clicks.Press(MouseButton::Right, 143, 95, 1500.0), 1);   // another button
  EXPECT_EQ(clicks.Press(MouseButton::Left, 143, 95, 1600.0), 1);
}

TEST(WebEvents, ASecondPressIsADoubleClickAndAThirdAPressAgain) {
  ClickCounter clicks;
  EmscriptenMouseEvent press{};
  press.button = 0;
  press.buttons = 1;
  const MessageKind kinds[] = {MessageKind::ButtonDown, MessageKind::DoubleClick, MessageKind::ButtonDown};
  for (int i = 0; i < 3; ++i) {
    const Message m = ButtonMessage(EMSCRIPTEN_EVENT_MOUSEDOWN, press, 20, 30, 100.0 * i, &clicks);
    EXPECT_EQ(m.kind, kinds[i]) << "press " << i + 1;
    EXPECT_EQ(m.clickCount, i + 1);
    EXPECT_EQ(m.button, MouseButton::Left);
    EXPECT_EQ(m.buttonsHeld, kLeftHeld);
  }
  EmscriptenMouseEvent release{};
  release.button = 2;  // the right button let go while the middle one is held
  release.buttons = 4;
  const Message up = ButtonMessage(EMSCRIPTEN_EVENT_MOUSEUP, release, 20, 30, 400.0, &clicks);
  EXPECT_EQ(up.kind, MessageKind::ButtonUp);
  EXPECT_EQ(up.button, MouseButton::Right);
  EXPECT_EQ(up.buttonsHeld, kMiddleHeld);
  EXPECT_EQ(up.clickCount, 0);
}

// Touches as the mouse: each step is the fingers down after a touch event, and the messages it gives.
TEST(WebEvents, TouchesAreTheLeftButtonAndAPinchIsTheWheel) {
  using P = TouchGestures::Point;
  struct Step {
    std::vector<P> down;
    std::vector<MessageKind> kinds;
    int x = 0, y = 0;   // the last message's place
    int wheel = 0;      // the last message's wheel delta
  };
  const Step steps[] = {
      {{{7, 100, 80}}, {MessageKind::ButtonDown}, 100, 80},
      {{{7, 100, 80}}, {}},                                  // no movement, no message
      {{{7, 130, 60}}, {MessageKind::MouseMove}, 130, 60},
      {{}, {MessageKind::ButtonUp}, 130, 60},                // lifted where it was last
      {{{8, 10, 10}}, {MessageKind::ButtonDown}, 10, 10},    // a new drag (130 pixels away: no double click)
      {{{8, 10, 10}, {9, 110, 10}}, {MessageKind::ButtonUp}, 10, 10},  // a second finger ends the drag
      {{{8, 10, 10}, {9, 120, 10}}, {MessageKind::Wheel}, 65, 10, 120},  // a tenth farther apart: a notch nearer
      {{{8, 10, 10}, {9, 131, 10}}, {MessageKind::Wheel}, 70, 10, 120},  // another tenth
      {{{8, 10, 10}, {9, 110, 10}}, {MessageKind::Wheel}, 60, 10, -240},  // back to the start
      {{{8, 10, 10}}, {}},                                   // one finger left after a pinch: nothing
      {{{8, 40, 40}}, {}},
      {{}, {}},
      {{{5, 12, 12}}, {MessageKind::ButtonDown}, 12, 12},    // all lifted: a finger drags again
  };
  TouchGestures touches;
  ClickCounter clicks;
  double time = 0.0;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    std::vector<Message> out;
    touches.Update(steps[i].down, time += 1000.0, &clicks, &out);
    ASSERT_EQ(out.size(), steps[i].kinds.size()) << "step " << i;
    for (std::size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k].kind, steps[i].kinds[k]) << "step " << i;
    if (out.empty()) continue;
    const Message& last = out.back();
    EXPECT_EQ(last.x, steps[i].x) << "step " << i;
    EXPECT_EQ(last.y, steps[i].y) << "step " << i;
    EXPECT_EQ(last.wheelDelta, steps[i].wheel) << "step " << i;
    const bool held = last.kind == MessageKind::ButtonDown || last.kind == MessageKind::MouseMove;
    EXPECT_EQ(last.buttonsHeld, held ? kLeftHeld : 0) << "step " << i;
    if (last.kind == MessageKind::ButtonDown || last.kind == MessageKind::ButtonUp) EXPECT_EQ(last.button, MouseButton::Left);
  }
  // Two taps in quick succession at one place are a double click, as two clicks are.
  std::vector<Message> out;
  TouchGestures taps;
  ClickCounter tapClicks;
  taps.Update({{1, 50, 50}}, 10000.0, &tapClicks, &out);
  taps.Update({}, 10050.0, &tapClicks, &out);
  taps.Update({{2, 52, 51}}, 10200.0, &tapClicks, &out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].kind, MessageKind::DoubleClick);
  EXPECT_EQ(out[2].clickCount, 2);
}

// The fingers down after a DOM touch event: on a lift or a cancel, those that changed are gone.
TEST(WebEvents, FingersDownLeaveOutTheLiftedOnes) {
  EmscriptenTouchEvent event{};
  event.numTouches = 3;
  for (int i = 0; i < 3; ++i) {
    event.touches[i].identifier = 10 + i;
    event.touches[i].clientX = 100 * i;
    event.touches[i].clientY = 5;
    event.touches[i].isChanged = i == 1;
  }
  const auto toCanvas = [](double x, double y, int* cx, int* cy) {
    *cx = int(x) - 8;
    *cy = int(y) - 4;
  };
  for (const auto& [type, ids] : std::vector<std::pair<int, std::vector<long>>>{
           {EMSCRIPTEN_EVENT_TOUCHSTART, {10, 11, 12}},
           {EMSCRIPTEN_EVENT_TOUCHMOVE, {10, 11, 12}},
           {EMSCRIPTEN_EVENT_TOUCHEND, {10, 12}},
           {EMSCRIPTEN_EVENT_TOUCHCANCEL, {10, 12}}}) {
    const std::vector<TouchGestures::Point> down = FingersDown(type, event, toCanvas);
    ASSERT_EQ(down.size(), ids.size()) << type;
    for (std::size_t i = 0; i < down.size(); ++i) {
      EXPECT_EQ(down[i].id, ids[i]);
      EXPECT_EQ(down[i].x, int(100 * (ids[i] - 10)) - 8);
      EXPECT_EQ(down[i].y, 1);
    }
  }
}

}  // namespace
}  // namespace fw
