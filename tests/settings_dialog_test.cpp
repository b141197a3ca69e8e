// The device settings dialog through synthetic clicks and keys: OK (or Enter) returns the chosen
// settings, Cancel, F2 and Esc return none, Tab and the arrows move the focus and change rows,
// and while shown it takes every input message.
// Needs no device: nothing here draws.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>
#include "framework/settings_dialog.h"
#include "tests/messages.h"

namespace {

using fw::DeviceSettings;
using fw::DisplayMode;
using fw::Message;
using fw::MessageKind;
using fw::SettingsDialog;

// Leaves the other fields of the message at their defaults; the modifiers default to off, so a
// case names shift or alt only where the chord matters.
Message KeyDown(fw::Key key, bool shift = false, bool alt = false) {
  Message m;
  m.kind = MessageKind::KeyDown;
  m.key = key;
  m.shift = shift;
  m.alt = alt;
  return m;
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  // Runs before each test on a fresh fixture, so a test may edit `current` or close the dialog
  // without affecting the others. The refresh rate is not set here, and the resolution cases below
  // depend on that.
  void SetUp() override {
    current.backBufferWidth = 640;
    current.backBufferHeight = 480;
    current.windowed = true;
    current.deviceType = gfx::DeviceType::Hardware;
    current.behaviorFlags = fw::kCreateHardwareVertexProcessing;
    current.presentInterval = fw::PresentInterval::Immediate;
    dialog.Open(current, modes);
  }
  // Presses and releases the middle of a button of the dialog, as the window would deliver it.
  void Click(int id) {
    // Goes through the same message path as real input instead of calling the button directly, so
    // hit testing is covered too.
    fw::Button* button = dialog.Panel().GetButton(id);
    // A failed ASSERT leaves Click only, not the test that called it.
    ASSERT_NE(button, nullptr) << id;
    // Button positions are relative to the panel, while mouse messages are in the panel's outer
    // coordinates, so both offsets are added. A panel at 100 with a button at 20, 30 wide, gives
    // 100 + 20 + 15 = 135.
    const int x = dialog.Panel().X() + button->X() + button->Width() / 2;
    const int y = dialog.Panel().Y() + button->Y() + button->Height() / 2;
    EXPECT_TRUE(dialog.HandleMessage(Mouse(MessageKind::ButtonDown, x, y)));
    // A hidden dialog refuses messages, so for OK and Cancel this also proves that the dialog
    // closes on the release and not already on the press.
    EXPECT_TRUE(dialog.HandleMessage(Mouse(MessageKind::ButtonUp, x, y)));
  }
  // Reads the text the user sees in the row, which can differ from the stored setting: a
  // full-screen rate of 0 is shown as the fastest one.
  std::string Value(SettingsDialog::Row row) { return dialog.Panel().GetStatic(SettingsDialog::ValueId(row))->Text(); }

  DeviceSettings current;
  // Deliberately unsorted, with 800 x 600 listed twice and 640 x 480 at two rates. The tests
  // expect the full-screen order 640 at 60, 640 at 75, 800 at 60, 1024 at 60, and the windowed
  // order 640, 800, 1024.
  std::vector<DisplayMode> modes = {{800, 600, 60}, {640, 480, 60}, {1024, 768, 60}, {640, 480, 75}, {800, 600, 60}};
  SettingsDialog dialog;
};

TEST_F(SettingsDialogTest, OkWithoutChangesReturnsTheSettingsItWasOpenedWith) {
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_EQ(Value(SettingsDialog::kRowResolution), "640 x 480") << "windowed: the size alone, no rate";
  EXPECT_EQ(Value(SettingsDialog::kRowDisplay), "Windowed");
  EXPECT_EQ(Value(SettingsDialog::kRowVertexProcessing), "Hardware");
  Click(SettingsDialog::kIdOk);
  EXPECT_FALSE(dialog.IsShown());
  const auto result = dialog.TakeResult();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->backBufferWidth, 640);
  EXPECT_EQ(result->windowed, true);
  EXPECT_EQ(result->deviceType, gfx::DeviceType::Hardware);
  EXPECT_EQ(result->behaviorFlags, fw::kCreateHardwareVertexProcessing);
  EXPECT_EQ(result->presentInterval, fw::PresentInterval::Immediate);
  // The first TakeResult emptied the dialog's stored result, so a caller that polls applies one OK
  // only once.
  EXPECT_FALSE(dialog.TakeResult().has_value()) << "a result is taken once";
}

TEST_F(SettingsDialogTest, OkReturnsEachChosenSetting) {
  using Row = SettingsDialog::Row;
  // Each case opens the dialog afresh, clicks one row, compares the text shown and then passes the
  // settings from OK to `check`.
  struct Case {
    const char* name;
    Row row;
    int steps;  // > 0: clicks on ">", < 0: on "<"
    const char* shown;
    std::function<void(const DeviceSettings&)> check;
    bool fullScreen = false;  // opened in full screen, where each mode is offered with its rate
  };
  // Steps count from the settings of SetUp. In full screen with no known rate the row starts at
  // 640 x 480, 75 Hz: one step forward is 800 x 600, while two back pass 640 x 480 at 60 and wrap
  // to 1024 x 768. Windowed, the rates of a size collapse into one entry, so a single step back
  // from 640 x 480 already wraps.
  const Case cases[] = {
      {"full screen", SettingsDialog::kRowDisplay, 1, "Full screen", [](const DeviceSettings& s) { EXPECT_FALSE(s.windowed); }},
      {"display wraps around", SettingsDialog::kRowDisplay, -2, "Windowed", [](const DeviceSettings& s) { EXPECT_TRUE(s.windowed); }},
      {"next resolution", SettingsDialog::kRowResolution, 1, "800 x 600, 60 Hz",
       [](const DeviceSettings& s) {
         EXPECT_EQ(s.backBufferWidth, 800);
         EXPECT_EQ(s.backBufferHeight, 600);
         EXPECT_EQ(s.refreshRate, 60);
       },
       true},
      {"resolution wraps to the largest", SettingsDialog::kRowResolution, -2, "1024 x 768, 60 Hz",
       [](const DeviceSettings& s) { EXPECT_EQ(s.backBufferWidth, 1024); EXPECT_EQ(s.backBufferHeight, 768); }, true},
      {"windowed: the next size", SettingsDialog::kRowResolution, 1, "800 x 600",
       [](const DeviceSettings& s) { EXPECT_EQ(s.backBufferWidth, 800); EXPECT_EQ(s.refreshRate, 0); }},
      {"windowed: wraps to the largest size", SettingsDialog::kRowResolution, -1, "1024 x 768",
       [](const DeviceSettings& s) { EXPECT_EQ(s.backBufferWidth, 1024); }},
      {"reference device", SettingsDialog::kRowDeviceType, 1, "Reference",
       [](const DeviceSettings& s) { EXPECT_EQ(s.deviceType, gfx::DeviceType::Reference); }},
      {"vertical sync", SettingsDialog::kRowVsync, 1, "On",
       [](const DeviceSettings& s) { EXPECT_EQ(s.presentInterval, fw::PresentInterval::Default); }},
      {"software vertex processing", SettingsDialog::kRowVertexProcessing, 1, "Software",
       [](const DeviceSettings& s) { EXPECT_EQ(s.behaviorFlags, fw::kCreateSoftwareVertexProcessing); }},
      {"pure hardware vertex processing", SettingsDialog::kRowVertexProcessing, -1, "Hardware, pure",
       [](const DeviceSettings& s) {
         // Compared as a whole value, so the case fails if either flag is missing or another one
         // is left set.
         EXPECT_EQ(s.behaviorFlags, fw::kCreateHardwareVertexProcessing | fw::kCreatePureDevice);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSettings opened = current;
    // Overrides the windowed start of SetUp, because the display mode decides which list the
    // resolution row steps through.
    opened.windowed = !c.fullScreen;
    dialog.Open(opened, modes);
    // The sign picks the button and the size gives the number of clicks, so -2 is two clicks on
    // the previous button.
    for (int i = 0; i < std::abs(c.steps); ++i) Click(c.steps > 0 ? SettingsDialog::NextId(c.row) : SettingsDialog::PreviousId(c.row));
    EXPECT_EQ(Value(c.row), c.shown);
    Click(SettingsDialog::kIdOk);
    const auto result = dialog.TakeResult();
    // Stops the test here, since the check below dereferences the result.
    ASSERT_TRUE(result.has_value());
    c.check(*result);
  }
  // The refresh rate of the chosen mode is kept beside the settings.
  DeviceSettings fullScreen = current;
  fullScreen.windowed = false;
  dialog.Open(fullScreen, modes);
  // One step back from 640 x 480 at 75 Hz, where the row starts, is the same size at 60 Hz; only
  // the rate tells the two apart.
  Click(SettingsDialog::PreviousId(SettingsDialog::kRowResolution));
  Click(SettingsDialog::kIdOk);
  // Read after OK has closed the dialog, so the chosen mode must outlive it.
  EXPECT_EQ(dialog.ChosenMode(), (DisplayMode{640, 480, 60}));
}

TEST_F(SettingsDialogTest, TheRefreshRateIsOfferedInFullScreenAndReachesTheSettings) {
  using fw::Key;
  struct Case {
    const char* name;
    bool windowed;
    int refreshRate;          // of the settings the dialog is opened with
    std::vector<Key> keys;    // then Enter
    const char* shownFirst;   // the resolution row as opened
    const char* shownLast;    // ... after the keys
    bool resultWindowed;
    int resultRate;
  };
  // Focus starts on the display row, so a lone Right switches between windowed and full screen,
  // and Tab is needed first to reach the resolution. A rate of 0 shows 75 Hz but returns 0,
  // because showing a fallback must not count as a choice. Switching to full screen does choose: 0
  // becomes 75, while a remembered 60 stays 60 although 75 is faster.
  const Case cases[] = {
      {"full screen at a known rate: that rate", false, 60, {}, "640 x 480, 60 Hz", "640 x 480, 60 Hz", false, 60},
      {"full screen at an unknown rate: the fastest shown, nothing changed", false, 0, {}, "640 x 480, 75 Hz",
       "640 x 480, 75 Hz", false, 0},
      {"full screen: another rate of the same size", false, 60, {Key::Tab, Key::Right}, "640 x 480, 60 Hz",
       "640 x 480, 75 Hz", false, 75},
      {"to full screen: the fastest of the size", true, 0, {Key::Right}, "640 x 480", "640 x 480, 75 Hz", false, 75},
      {"to full screen: the rate it had before", true, 60, {Key::Right}, "640 x 480", "640 x 480, 60 Hz", false, 60},
      {"to windowed: the rate is not offered, and kept", false, 75, {Key::Right}, "640 x 480, 75 Hz", "640 x 480",
       true, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSettings opened = current;
    opened.windowed = c.windowed;
    opened.refreshRate = c.refreshRate;
    dialog.Open(opened, modes);
    EXPECT_EQ(Value(SettingsDialog::kRowResolution), c.shownFirst);
    for (Key key : c.keys) dialog.HandleMessage(KeyDown(key));
    EXPECT_EQ(Value(SettingsDialog::kRowResolution), c.shownLast);
    dialog.HandleMessage(KeyDown(Key::Enter));
    const auto result = dialog.TakeResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->windowed, c.resultWindowed);
    EXPECT_EQ(result->refreshRate, c.resultRate);
    // None of the cases leaves 640 x 480, so a different width would mean that a rate step had
    // skipped to another size.
    EXPECT_EQ(result->backBufferWidth, 640);
  }
}

TEST_F(SettingsDialogTest, CancelAndF2CloseWithoutAResult) {
  // A setting is changed first, so that there is something for Cancel to discard.
  Click(SettingsDialog::NextId(SettingsDialog::kRowDeviceType));
  Click(SettingsDialog::kIdCancel);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_FALSE(dialog.TakeResult().has_value());

  dialog.Open(current, modes);
  Click(SettingsDialog::NextId(SettingsDialog::kRowDeviceType));
  Message f2;
  f2.kind = MessageKind::KeyDown;
  f2.key = fw::Key::F2;
  // The key that closes the dialog is still taken; only the next one, sent when it is hidden, is
  // refused.
  EXPECT_TRUE(dialog.HandleMessage(f2));
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_FALSE(dialog.TakeResult().has_value());
  EXPECT_FALSE(dialog.HandleMessage(f2)) << "hidden, it takes nothing";

  // Reopened after a change that was cancelled, it starts from the given settings again.
  dialog.Open(current, modes);
  EXPECT_EQ(Value(SettingsDialog::kRowDeviceType), "Hardware");
}

TEST_F(SettingsDialogTest, TakesEveryInputMessageButLeavesWindowMessages) {
  // One message serves both loops, so the window messages also carry the key and position set in
  // the first loop.
  Message m;
  for (MessageKind kind : {MessageKind::KeyDown, MessageKind::KeyUp, MessageKind::Char, MessageKind::MouseMove,
                           MessageKind::ButtonDown, MessageKind::ButtonUp, MessageKind::Wheel}) {
    m.kind = kind;
    m.key = fw::Key::F1;
    m.x = m.y = 1;  // nowhere near a control
    // Taken even when no control reacts, so input does not pass through to whatever lies behind
    // the dialog.
    EXPECT_TRUE(dialog.HandleMessage(m)) << static_cast<int>(kind);
  }
  for (MessageKind kind : {MessageKind::Paint, MessageKind::Resized, MessageKind::Close}) {
    m.kind = kind;
    EXPECT_FALSE(dialog.HandleMessage(m)) << static_cast<int>(kind);
  }
  // None of the messages above, Close included, may have closed the dialog.
  EXPECT_TRUE(dialog.IsShown());
}

TEST_F(SettingsDialogTest, KeysMoveTheFocusChangeRowsAndAnswerAsOkOrCancel) {
  using fw::Key;
  const Message tab = KeyDown(Key::Tab), backTab = KeyDown(Key::Tab, true), left = KeyDown(Key::Left),
                right = KeyDown(Key::Right), up = KeyDown(Key::Up), down = KeyDown(Key::Down),
                enter = KeyDown(Key::Enter), esc = KeyDown(Key::Escape), altEnter = KeyDown(Key::Enter, false, true);
  struct Case {
    const char* name;
    std::vector<Message> keys;
    int focus;  // where the focus rests after the keys
    bool shown;
    // Receives the optional itself, so a case can also require that there is no result.
    std::function<void(const std::optional<DeviceSettings>&)> check;
  };
  const auto none = [](const std::optional<DeviceSettings>& r) { EXPECT_FALSE(r.has_value()); };
  // Captures the fixture to compare with `current`, the settings each case is opened with.
  const auto unchanged = [this](const std::optional<DeviceSettings>& r) {
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->windowed, current.windowed);
    EXPECT_EQ(r->backBufferWidth, current.backBufferWidth);
    EXPECT_EQ(r->deviceType, current.deviceType);
  };
  // Tab visits the five rows, then OK, then Cancel, and wraps: five Tabs from the display row
  // reach OK, six reach Cancel, and one Shift+Tab goes straight to Cancel. Enter on Cancel drops
  // the change made by the earlier Right, while on a row it answers as OK. Cases that leave the
  // dialog shown also expect no result, since nothing has been answered yet.
  const Case cases[] = {
      {"Enter at once is OK", {enter}, SettingsDialog::kRowDisplay, false, unchanged},
      {"Esc cancels a change", {right, esc}, SettingsDialog::kRowDisplay, false, none},
      {"Right changes the first row", {right, enter}, SettingsDialog::kRowDisplay, false,
       [](const std::optional<DeviceSettings>& r) { ASSERT_TRUE(r); EXPECT_FALSE(r->windowed); }},
      {"Tab then Right: the next resolution", {tab, right, enter}, SettingsDialog::kRowResolution, false,
       [](const std::optional<DeviceSettings>& r) { ASSERT_TRUE(r); EXPECT_EQ(r->backBufferWidth, 800); }},
      {"Down Down Left: the device type wraps to Reference", {down, down, left, enter}, SettingsDialog::kRowDeviceType,
       false, [](const std::optional<DeviceSettings>& r) { ASSERT_TRUE(r); EXPECT_EQ(r->deviceType, gfx::DeviceType::Reference); }},
      {"Tab to OK: the arrows change nothing there", {tab, tab, tab, tab, tab, right, left}, SettingsDialog::kFocusOk,
       true, none},
      {"Tab to Cancel, Enter cancels", {right, tab, tab, tab, tab, tab, tab, enter}, SettingsDialog::kFocusCancel, false,
       none},
      {"Shift+Tab wraps back to Cancel", {backTab}, SettingsDialog::kFocusCancel, true, none},
      {"Tab wraps from Cancel to the first row", {backTab, tab, up, down}, SettingsDialog::kRowDisplay, true, none},
      {"Alt+Enter is no OK", {altEnter}, SettingsDialog::kRowDisplay, true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.Open(current, modes);
    for (const Message& key : c.keys) {
      EXPECT_TRUE(dialog.HandleMessage(key)) << "every key is the dialog's";
      Message released = key;
      released.kind = MessageKind::KeyUp;
      // Not checked, because Enter or Esc may have closed the dialog on the press, and a hidden
      // dialog does not take the release.
      dialog.HandleMessage(released);
    }
    // Valid after closing too: the focus stays where it was when the dialog was answered.
    EXPECT_EQ(dialog.FocusedItem(), c.focus);
    EXPECT_EQ(dialog.IsShown(), c.shown);
    c.check(dialog.TakeResult());
  }
  // A click on a row's arrow moves the focus there, so the keys go on from that row.
  dialog.Open(current, modes);
  Click(SettingsDialog::NextId(SettingsDialog::kRowVsync));
  EXPECT_EQ(dialog.FocusedItem(), SettingsDialog::kRowVsync);
  // The click turned vertical sync from Off to On, so Left brings back Off only if the keys now
  // act on this row; on the display row it would have stayed On.
  dialog.HandleMessage(left);
  EXPECT_EQ(Value(SettingsDialog::kRowVsync), "Off");
}

TEST_F(SettingsDialogTest, OffersTheCurrentSizeWhenNoModeHasIt) {
  // A size found in none of the modes, as a freely resized window can have.
  current.backBufferWidth = 517;
  current.backBufferHeight = 333;
  // With an empty mode list the current size becomes the only entry, so the row is never blank and
  // stepping wraps onto itself.
  dialog.Open(current, {});
  EXPECT_EQ(Value(SettingsDialog::kRowResolution), "517 x 333");
  Click(SettingsDialog::NextId(SettingsDialog::kRowResolution));  // the only choice: stays
  Click(SettingsDialog::kIdOk);
  const auto result = dialog.TakeResult();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->backBufferWidth, 517);
  EXPECT_EQ(result->backBufferHeight, 333);
}

TEST_F(SettingsDialogTest, KeepsUnofferedFlagsUnlessTheirRowChanges) {
  // Differs from the flags each vertex processing case above returns. OK without touching that row
  // must hand the flags back as given, not rebuild them from the choice the row shows.
  current.behaviorFlags = fw::kCreateMixedVertexProcessing;
  dialog.Open(current, modes);
  Click(SettingsDialog::kIdOk);
  auto result = dialog.TakeResult();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->behaviorFlags, fw::kCreateMixedVertexProcessing);
}

}  // namespace

namespace {

// The dialog on back buffers from the smallest window up: every control inside the back buffer,
// none over another, and each row's ">" still reached by a click on it (at 200 x 200 the ">"
// buttons were outside the window).
TEST_F(SettingsDialogTest, FitsEveryBackBufferFromTheSmallestWindowOn) {
  const std::pair<int, int> sizes[] = {{200, 200}, {200, 640}, {640, 200}, {365, 480}, {640, 229},
                                       {366, 230}, {640, 480}, {1920, 1080}};
  std::vector<int> ids = {SettingsDialog::kIdOk, SettingsDialog::kIdCancel};
  for (int row = 0; row < SettingsDialog::kRowCount; ++row) {
    for (int part = 0; part < 4; ++part) ids.push_back(SettingsDialog::kRowBase + 4 * row + part);
  }
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    DeviceSettings opened = current;
    opened.backBufferWidth = width;
    opened.backBufferHeight = height;
    dialog.Open(opened, modes);
    fw::Dialog& panel = dialog.Panel();
    EXPECT_GE(panel.X(), 0);
    EXPECT_GE(panel.Y(), 0);
    EXPECT_LE(panel.X() + panel.Width(), width);
    EXPECT_LE(panel.Y() + panel.Height(), height);
    struct Box { int id, left, top, right, bottom; };
    std::vector<Box> boxes;
    for (int id : ids) {
      const fw::Control* control = panel.GetButton(id);
      if (control == nullptr) control = panel.GetStatic(id);
      ASSERT_NE(control, nullptr) << id;
      const Box box{id, control->X(), control->Y(), control->X() + control->Width(), control->Y() + control->Height()};
      EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= panel.Width() && box.bottom <= panel.Height()) << id;
      for (const Box& other : boxes) {
        const bool apart = box.right <= other.left || other.right <= box.left || box.bottom <= other.top ||
                           other.bottom <= box.top;
        EXPECT_TRUE(apart) << id << " overlaps " << other.id;
      }
      boxes.push_back(box);
    }
    for (SettingsDialog::Row row : {SettingsDialog::kRowDisplay, SettingsDialog::kRowDeviceType, SettingsDialog::kRowVsync}) {
      const std::string before = Value(row);
      Click(SettingsDialog::NextId(row));
      EXPECT_NE(Value(row), before) << "row " << row;
    }
    Click(SettingsDialog::kIdCancel);
    EXPECT_FALSE(dialog.IsShown());
  }
}

}  // namespace
