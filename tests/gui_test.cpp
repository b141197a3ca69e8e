// Panel message routing and control behaviour, driven by synthetic messages through
// Dialog::HandleMessage on the application's own control layout; events are recorded.
// Needs no device: nothing here draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "framework/gui.h"
#include "tests/messages.h"

namespace {

using fw::Dialog;
using fw::Key;
using fw::Message;
using fw::MessageKind;
using fw::MouseButton;

// One recorded callback. The defaulted equality lets EXPECT_EQ compare whole vectors, so a test
// checks the number, order and values of events in one step.
struct Event {
  int kind, id, value;
  bool operator==(const Event&) const = default;
};

// Callback for both panels; context is the event vector handed to SetCallback, which must outlive
// any message sent to the dialog. The kind is checked before the downcast because buttons report
// here too; they record the value 0.
void Record(int event, int id, fw::Control* control, void* context) {
  const int value = control->Kind() == fw::ControlKind::Slider ? static_cast<fw::Slider*>(control)->GetValue() : 0;
  static_cast<std::vector<Event>*>(context)->push_back({event, id, value});
}

Message Press(int x, int y) { return Mouse(MessageKind::ButtonDown, x, y); }
Message DoubleClick(int x, int y) { return Mouse(MessageKind::DoubleClick, x, y); }
Message Release(int x, int y) { return Mouse(MessageKind::ButtonUp, x, y); }
// Carries no button even in the drag tests, so a drag has to be carried on from the state the
// dialog kept since the press, not from the move message.
Message Move(int x, int y) { return Mouse(MessageKind::MouseMove, x, y, MouseButton::None); }
Message KeyDown(Key key) {
  Message m;
  m.kind = MessageKind::KeyDown;
  m.key = key;
  return m;
}

constexpr int kClick = fw::kEventButtonClicked;
constexpr int kChanged = fw::kEventSliderValueChanged;
constexpr int kSliderId = 5;

// The application's two panels at a 640 x 480 back buffer: buttons at window x 505..630,
// the size slider from x 320 to 620 and y 444 to 466, values 1..256.
class PanelTest : public ::testing::Test {
 protected:
  // Control positions are relative to the panel: the slider's x of -150 plus the panel's 470 gives
  // window x 320, and 314 + 130 gives y 444. That puts it left of and below its own 170 x 300
  // panel, so hits must not be clipped to the panel's rectangle. A failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    buttons.SetCallback(Record, &events);
    ASSERT_EQ(buttons.AddButton(1, "Toggle full screen", 35, 10, 125, 22), gfx::kOk);
    ASSERT_EQ(buttons.AddButton(2, "Toggle REF (F3)", 35, 34, 125, 22), gfx::kOk);
    ASSERT_EQ(buttons.AddButton(3, "Change device (F2)", 35, 58, 125, 22), gfx::kOk);
    buttons.SetLocation(470, 0);
    buttons.SetSize(170, 170);
    size.SetCallback(Record, &events);
    ASSERT_EQ(size.AddStatic(4, "SIZE:  32", 35, 290, 125, 22), gfx::kOk);
    ASSERT_EQ(size.AddSlider(kSliderId, -150, 314, 300, 22, 1, 256, 32), gfx::kOk);
    size.SetLocation(470, 130);
    size.SetSize(170, 300);
  }

  // Dereferences without a check: SetUp has asserted that the slider was added, and GetSlider
  // gives null for an unknown id or another kind. The function hides the type's name inside the
  // fixture, hence fw::Slider elsewhere.
  fw::Slider& Slider() { return *size.GetSlider(kSliderId); }
  // Window x of the thumb centre for the slider's current value.
  int ThumbX() { return size.X() + Slider().ThumbCentre(); }
  // Window y halfway down the slider, which spans 444 to 466.
  static constexpr int kSliderY = 455;

  // Declared before the dialogs that hold its address, so it is destroyed after them.
  std::vector<Event> events;
  Dialog buttons, size;
};

TEST_F(PanelTest, ThumbSitsAtTheValuesOffsetAndReactsHalfAThumbBeyondTheTrack) {
  // trunc((32 - 1) * 300 / 255) = 36 from the track's left end at window x 320.
  EXPECT_EQ(ThumbX(), 356);
  Slider().SetValue(1);
  // ContainsPoint takes panel coordinates, where the track runs from -150 to 150 and y 320 lies
  // inside 314 to 336. The 22 px thumb covers its centre minus 11 up to, but not including, its
  // centre plus 11: -161 is in at the left end, while 160 is in and 161 out at the right.
  EXPECT_TRUE(Slider().ContainsPoint(-161, 320));   // 11 px left of the track: the thumb
  EXPECT_FALSE(Slider().ContainsPoint(-162, 320));
  Slider().SetValue(256);
  EXPECT_TRUE(Slider().ContainsPoint(160, 320));
  EXPECT_FALSE(Slider().ContainsPoint(161, 320));
  EXPECT_TRUE(events.empty()) << "SetValue raises no event";
}

TEST_F(PanelTest, PressAndReleaseOnTheThumbRaisesOneEventWithTheValueUnchanged) {
  // Pressing off centre must not pull the thumb to the pointer: 5 px right of the centre is 41 px
  // along the track, which would read as trunc(1 + 255 * 41 / 300 + 0.5) = 36 instead of 32.
  EXPECT_TRUE(size.HandleMessage(Press(ThumbX() + 5, kSliderY)));
  EXPECT_TRUE(size.HasCapture());
  EXPECT_TRUE(size.HandleMessage(Release(ThumbX() + 5, kSliderY)));
  EXPECT_FALSE(size.HasCapture());
  EXPECT_EQ(size.FocusedControl(), nullptr);
  // The press is silent and the release reports, even though the value never changed.
  EXPECT_EQ(events, (std::vector<Event>{{kChanged, kSliderId, 32}}));
}

TEST_F(PanelTest, DragFrom32To100RaisesEveryDistinctValueThenOneOnRelease) {
  // Pressed 4 px right of the centre: the thumb keeps that offset from the pointer.
  const int start = ThumbX() + 4;
  ASSERT_TRUE(size.HandleMessage(Press(start, kSliderY)));
  int x = start;
  // Moves one pixel at a time. A pixel is worth 255 / 300 = 0.85 of a value, so no value is
  // skipped, and some moves leave the value as it was and must raise nothing.
  while (Slider().GetValue() < 100) {
    ASSERT_TRUE(size.HandleMessage(Move(++x, kSliderY + 30)));  // vertical position does not matter
    // Ends the loop if the value never reaches 100.
    ASSERT_LT(x, 1000);
  }
  ASSERT_TRUE(size.HandleMessage(Release(x, kSliderY)));
  std::vector<Event> expected;
  for (int v = 33; v <= 100; ++v) expected.push_back({kChanged, kSliderId, v});
  // The release repeats the final value, so 100 is recorded twice: once when reached and once on
  // letting go.
  expected.push_back({kChanged, kSliderId, 100});
  EXPECT_EQ(events, expected);
  // The thumb centre is the pointer minus the press offset: value 100 is first reached at
  // 116 px from the track's left (trunc(1 + 255 * 116 / 300 + 0.5) = 100).
  EXPECT_EQ(x - 4, 320 + 116);
}

// At a pixel scale the panels keep their places in units and a message's pixels are divided by
// the scale: a button takes a click on any pixel of its units and none on the pixel beside them,
// and a drag in pixels moves the thumb by the units the pixels span.
TEST_F(PanelTest, AtAPixelScaleClicksAndDragsInPixelsLandOnTheUnitsUnderThem) {
  for (const float scale : {2.0f, 1.5f, 3.0f}) {
    SCOPED_TRACE(scale);
    buttons.SetScale(scale);
    size.SetScale(scale);
    events.clear();
    Slider().SetValue(32);
    const auto first = [scale](int unit) { return static_cast<int>(std::ceil(unit * scale)); };  // a unit's first pixel
    const auto last = [&](int unit) { return first(unit + 1) - 1; };
    // "Toggle REF (F3)": units 505..629 across, 34..55 down.
    EXPECT_FALSE(buttons.HandleMessage(Press(first(505) - 1, first(40))));
    EXPECT_FALSE(buttons.HandleMessage(Press(first(520), last(33))));
    ASSERT_TRUE(buttons.HandleMessage(Press(first(505), first(34))));
    ASSERT_TRUE(buttons.HandleMessage(Release(last(629), last(55))));
    EXPECT_EQ(events, (std::vector<Event>{{kClick, 2, 0}}));
    // The thumb pressed at its centre's pixel and dragged to 116 units from the track's left:
    // value 100, as at scale 1.
    events.clear();
    ASSERT_TRUE(size.HandleMessage(Press(first(ThumbX()), first(kSliderY))));
    ASSERT_TRUE(size.HandleMessage(Move(first(320 + 116), first(kSliderY))));
    ASSERT_TRUE(size.HandleMessage(Release(first(ThumbX()), first(kSliderY))));
    EXPECT_EQ(Slider().GetValue(), 100);
  }
}

TEST_F(PanelTest, DraggingPastEitherEndStopsAtTheRange) {
  struct Case { int toX; int expected; };
  // Both targets lie far outside the window, so the drag has to follow the pointer through
  // capture.
  for (const Case c : {Case{-5000, 1}, Case{5000, 256}}) {
    events.clear();
    Slider().SetValue(32);
    ASSERT_TRUE(size.HandleMessage(Press(ThumbX(), kSliderY)));
    ASSERT_TRUE(size.HandleMessage(Move(c.toX, kSliderY)));
    ASSERT_TRUE(size.HandleMessage(Release(c.toX, kSliderY)));
    EXPECT_EQ(Slider().GetValue(), c.expected);
    // One event comes from the single move that jumps to the end, the other from the release.
    EXPECT_EQ(events, (std::vector<Event>{{kChanged, kSliderId, c.expected}, {kChanged, kSliderId, c.expected}}));
  }
}

TEST_F(PanelTest, KeysMoveTheValueOnlyWhileDraggingAndStopAtTheEnds) {
  struct Case { int start; Key key; int expected; };
  const Case cases[] = {
      {32, Key::Home, 1},      {32, Key::End, 256},      {32, Key::PageUp, 31}, {32, Key::Left, 31},
      {32, Key::Up, 31},       {32, Key::PageDown, 33},  {32, Key::Right, 33},  {32, Key::Down, 33},
      {256, Key::End, 256},    {256, Key::PageDown, 256}, {256, Key::Right, 256}, {256, Key::Down, 256},
      {1, Key::Home, 1},       {1, Key::PageUp, 1},      {1, Key::Left, 1},     {1, Key::Up, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " key " << static_cast<int>(c.key));
    Slider().SetValue(c.start);
    EXPECT_FALSE(size.HandleMessage(KeyDown(c.key))) << "no focus before the drag";
    ASSERT_TRUE(size.HandleMessage(Press(ThumbX(), kSliderY)));
    // Drops the release event of the previous case, so that the count below covers the key alone.
    events.clear();
    EXPECT_TRUE(size.HandleMessage(KeyDown(c.key)));
    EXPECT_EQ(Slider().GetValue(), c.expected);
    // A key that cannot move the value, such as End at 256, is still handled but raises no event.
    EXPECT_EQ(events.size(), c.expected != c.start ? 1u : 0u);
    ASSERT_TRUE(size.HandleMessage(Release(ThumbX(), kSliderY)));
    EXPECT_FALSE(size.HandleMessage(KeyDown(c.key))) << "focus dropped on release";
  }
}

// A press on the track beside the thumb steps one value towards the pointer instead of jumping
// there. Offsets are from the thumb's centre and exceed its 11 px half width, so every press
// misses the thumb.
TEST_F(PanelTest, TrackPressesStepByOneAndADoubleClickStepsTwice) {
  struct Case { int start; int dx; bool doubleClick; int expected; size_t eventCount; };
  const Case cases[] = {
      {32, +60, false, 33, 1}, {32, -30, false, 31, 1},
      {32, +60, true, 34, 2},  {32, -30, true, 30, 2},
      {256, +5 - 11 - 20, false, 255, 1},  // left of the thumb at the far end
      {1, +100, false, 2, 1},
  };
  for (const Case& c : cases) {
    Slider().SetValue(c.start);
    events.clear();
    // Computed once, before the press moves the thumb. One step shifts the centre by a pixel or
    // two, so the same x is still on the same side for the double click.
    const int x = ThumbX() + c.dx;
    EXPECT_TRUE(size.HandleMessage(Press(x, kSliderY)));
    size.HandleMessage(Release(x, kSliderY));
    if (c.doubleClick) {
      // The double-click message stands in for the second press, so the pair gives two steps: 32
      // to 34, or 32 to 30.
      EXPECT_TRUE(size.HandleMessage(DoubleClick(x, kSliderY)));
      size.HandleMessage(Release(x, kSliderY));
    }
    EXPECT_EQ(Slider().GetValue(), c.expected);
    EXPECT_EQ(events.size(), c.eventCount);
    EXPECT_FALSE(size.HasCapture()) << "a track press starts no drag";
  }
}

TEST_F(PanelTest, ClicksBeyondTheThumbAtTheEndsChangeNothing) {
  // At either end the thumb's centre is the track's end, so no track lies beyond it.
  Slider().SetValue(256);
  // The centre is at window x 620 here, so 631 is the first pixel past the thumb. At value 1 the
  // centre is 320 and the thumb still covers 309, hence 12 px on the left.
  EXPECT_FALSE(size.HandleMessage(Press(ThumbX() + 11, kSliderY)));
  Slider().SetValue(1);
  EXPECT_FALSE(size.HandleMessage(Press(ThumbX() - 12, kSliderY)));
  EXPECT_TRUE(events.empty());
}

// In window coordinates the buttons span x 505 to 630, with rows starting at y 10, 34 and 58, each
// 22 high. So y 20 hits button 1, y 40 button 2 and y 60 button 3.
TEST_F(PanelTest, ButtonClicksOnReleaseInsideAfterAPressInside) {
  struct Case {
    const char* name;
    std::vector<Message> messages;
    std::vector<Event> expected;
  };
  const Case cases[] = {
      {"press and release inside", {Press(510, 20), Release(520, 25)}, {{kClick, 1, 0}}},
      {"release outside", {Press(510, 20), Move(300, 300), Release(300, 300)}, {}},
      {"press outside, release inside", {Press(300, 20), Move(510, 20), Release(510, 20)}, {}},
      {"double click", {Press(510, 40), Release(510, 40), DoubleClick(510, 40), Release(510, 40)},
       {{kClick, 2, 0}, {kClick, 2, 0}}},
      {"press on one, release on another", {Press(510, 20), Release(510, 40)}, {}},
      {"the right button", {Mouse(MessageKind::ButtonDown, 510, 60, MouseButton::Right),
                            Mouse(MessageKind::ButtonUp, 510, 60, MouseButton::Right)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    for (const Message& m : c.messages) buttons.HandleMessage(m);
    EXPECT_EQ(events, c.expected);
    // Holds for every case, including a release outside: no sequence may leave the panel holding
    // the mouse or the focus.
    EXPECT_FALSE(buttons.HasCapture());
    EXPECT_EQ(buttons.FocusedControl(), nullptr);
  }
}

TEST_F(PanelTest, ButtonHoldsCaptureAndFocusOnlyWhilePressed) {
  ASSERT_TRUE(buttons.HandleMessage(Press(600, 70)));
  EXPECT_TRUE(buttons.HasCapture());
  EXPECT_EQ(buttons.FocusedControl(), buttons.GetButton(3));
  // Unlike a slider drag, which handles its moves, a pressed button keeps capture yet reports the
  // move as not handled.
  EXPECT_FALSE(buttons.HandleMessage(Move(100, 100))) << "moves pass on to the camera";
  EXPECT_TRUE(buttons.HandleMessage(Release(100, 100)));
  EXPECT_FALSE(buttons.HasCapture());
  EXPECT_EQ(buttons.FocusedControl(), nullptr);
}

TEST_F(PanelTest, WhatIsHandledAndWhatPassesOn) {
  struct Case {
    const char* name;
    Dialog* panel;
    Message message;
    bool handled;
  };
  // The first two presses pin the button's edges: its top left pixel (505, 10) counts as inside,
  // its right edge at x 630 does not.
  const Case cases[] = {
      {"press on a button", &buttons, Press(505, 10), true},
      {"press just right of a button", &buttons, Press(630, 10), false},
      {"press on an empty part of the panel", &buttons, Press(480, 100), false},
      {"press on the label", &size, Press(520, 430), false},
      {"press on the slider's track left of the panel", &size, Press(330, 455), true},
      {"press right of the slider", &size, Press(621, 455), false},
      {"wheel over the slider", &size, Mouse(MessageKind::Wheel, 400, 455, MouseButton::None), false},
      {"move over a button", &buttons, Move(510, 20), false},
      {"key with nothing focused", &buttons, KeyDown(Key::F2), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.panel->HandleMessage(c.message), c.handled) << c.name;
    // Ends whatever the message began, since the cases share the two panels and a held capture or
    // focus would affect the next one.
    c.panel->HandleMessage(Release(c.message.x, c.message.y));
  }
}

TEST_F(PanelTest, PressOnAnEmptyPartTakesTheFocusAway) {
  ASSERT_TRUE(size.HandleMessage(Press(ThumbX(), kSliderY)));
  ASSERT_NE(size.FocusedControl(), nullptr);
  // Panel position (130, 10) holds no control. The press comes while the thumb is still held, and
  // it clears the focus although it is reported as not handled.
  EXPECT_FALSE(size.HandleMessage(Press(600, 140)));
  EXPECT_EQ(size.FocusedControl(), nullptr);
}

TEST_F(PanelTest, LostCaptureEndsTheDragWithoutAnEvent) {
  ASSERT_TRUE(size.HandleMessage(Press(ThumbX(), kSliderY)));
  Message lost;
  lost.kind = MessageKind::CaptureLost;
  EXPECT_FALSE(size.HandleMessage(lost));
  EXPECT_FALSE(size.HasCapture());
  EXPECT_FALSE(Slider().IsDragging());
  // With the drag already ended, the late release is neither handled nor reported, unlike a normal
  // one, which raises an event.
  EXPECT_FALSE(size.HandleMessage(Release(ThumbX(), kSliderY)));
  EXPECT_TRUE(events.empty());
}

// A lookup needs both the id and the kind to match: id 1 exists as a button, so asking for it as a
// slider or a label gives null, as an unknown id does.
TEST(DialogTest, FindsControlsByIdAndKind) {
  Dialog dialog;
  ASSERT_EQ(dialog.AddButton(1, "b", 0, 0, 10, 10), gfx::kOk);
  ASSERT_EQ(dialog.AddStatic(2, "s", 0, 0, 10, 10), gfx::kOk);
  ASSERT_EQ(dialog.AddSlider(3, 0, 0, 10, 10, 0, 10, 5), gfx::kOk);
  EXPECT_NE(dialog.GetButton(1), nullptr);
  EXPECT_EQ(dialog.GetSlider(1), nullptr);
  EXPECT_EQ(dialog.GetStatic(1), nullptr);
  EXPECT_NE(dialog.GetStatic(2), nullptr);
  EXPECT_NE(dialog.GetSlider(3), nullptr);
  EXPECT_EQ(dialog.GetButton(4), nullptr);
}

TEST(DialogTest, RejectsBadControls) {
  Dialog dialog;
  // A deliberately non-null start value that is never dereferenced: it shows that a failed
  // AddSlider writes null to the out pointer rather than leaving it alone.
  fw::Slider* slider = reinterpret_cast<fw::Slider*>(&dialog);
  EXPECT_EQ(dialog.AddSlider(1, 0, 0, 100, 10, 10, 1, 5, &slider), gfx::kErrInvalidArg) << "min > max";
  EXPECT_EQ(slider, nullptr);
  EXPECT_EQ(dialog.AddSlider(1, 0, 0, 0, 10, 1, 10, 5), gfx::kErrInvalidArg) << "no width";
  EXPECT_EQ(dialog.AddButton(1, "b", 0, 0, -1, 10), gfx::kErrInvalidArg);
  // Succeeds although id 1 was used in three rejected calls, so a rejected control does not claim
  // its id. Ids are shared across kinds, as the label refused next shows.
  ASSERT_EQ(dialog.AddButton(1, "b", 0, 0, 10, 10), gfx::kOk);
  EXPECT_EQ(dialog.AddStatic(1, "s", 0, 0, 10, 10), gfx::kErrInvalidArg) << "id in use";
  ASSERT_EQ(dialog.AddSlider(2, 0, 0, 100, 10, 1, 10, 99, &slider), gfx::kOk);
  EXPECT_EQ(slider->GetValue(), 10) << "the value is clamped into the range";
}

TEST(DialogTest, SliderWithAnEmptyRangeStaysPut) {
  Dialog dialog;
  std::vector<Event> events;
  dialog.SetCallback(Record, &events);
  // Minimum equal to maximum is accepted, though minimum above maximum is not. Placing the thumb
  // must then avoid dividing by the zero range.
  ASSERT_EQ(dialog.AddSlider(1, 0, 0, 100, 10, 7, 7, 7), gfx::kOk);
  dialog.HandleMessage(Press(0, 5));
  dialog.HandleMessage(Move(90, 5));
  dialog.HandleMessage(Release(90, 5));
  EXPECT_EQ(dialog.GetSlider(1)->GetValue(), 7);
  // The move cannot change the value and stays silent; the one event is the release that ends the
  // drag.
  EXPECT_EQ(events, (std::vector<Event>{{kChanged, 1, 7}}));
}

TEST(DialogTest, ButtonHotkeyClicks) {
  Dialog dialog;
  std::vector<Event> events;
  dialog.SetCallback(Record, &events);
  ASSERT_EQ(dialog.AddButton(9, "Go", 0, 0, 50, 20, Key::F5), gfx::kOk);
  EXPECT_FALSE(dialog.HandleMessage(KeyDown(Key::F6)));
  // The hotkey clicks on key down, with no focus, mouse press or key release needed.
  EXPECT_TRUE(dialog.HandleMessage(KeyDown(Key::F5)));
  EXPECT_EQ(events, (std::vector<Event>{{kClick, 9, 0}}));
}

TEST(DialogTest, StaticKeepsAtMost259Characters) {
  Dialog dialog;
  fw::Static* label = nullptr;
  ASSERT_EQ(dialog.AddStatic(1, std::string(300, 'x'), 0, 0, 10, 10, &label), gfx::kOk);
  EXPECT_EQ(label->Text().size(), 259u);
  // Multi-byte characters count once and are never cut in half.
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xC3\xA9";  // é
  label->SetText(wide);
  // 259 characters of two bytes each make 518 bytes; a limit counted in bytes would stop at 259
  // and split a character.
  EXPECT_EQ(label->Text(), wide.substr(0, 518));
  label->SetText("SIZE: 256");
  EXPECT_EQ(label->Text(), "SIZE: 256");
}

}  // namespace
