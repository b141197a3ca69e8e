// The device settings dialog: rows of "<" value ">" choices, OK and Cancel, on a panel drawn
// over a flat background. Relies on fw::Dialog and its controls (framework/gui.h).
// Does not apply anything itself and never checks what the devices can do.
#include "framework/settings_dialog.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include "framework/gui_style.h"

namespace fw {

namespace {

// The roomy layout, where the back buffer holds it: a title, then each row's label beside its
// "<" value ">".
constexpr int kPanelWidth = 366;
constexpr int kPanelHeight = 230;
constexpr int kRowTop = 42;
constexpr int kRowPitch = 28;
// The compact one, for back buffers down to the smallest window (200 x 200): no title, each row's
// label above its "<" value ">", narrower columns and lower controls.
constexpr int kCompactWidth = 196;
constexpr int kCompactHeight = 194;
constexpr int kCompactRowTop = 4;
constexpr int kCompactRowPitch = 32;
constexpr int kCompactLabelHeight = 14;
constexpr int kCompactControlHeight = 18;
constexpr std::uint32_t kPanelFill = 0xF0182028;

// Indexed by Row, so the order must follow that enum.
constexpr const char* kRowNames[] = {"Display", "Resolution", "Device type", "Vertical sync", "Vertex processing"};
constexpr const char* kDisplayNames[] = {"Windowed", "Full screen"};
constexpr const char* kDeviceTypeNames[] = {"Hardware", "Reference"};
constexpr const char* kVsyncNames[] = {"Off", "On"};
constexpr const char* kVertexProcessingNames[] = {"Hardware, pure", "Hardware", "Software"};
// Entry i belongs to entry i of kVertexProcessingNames. VertexProcessingChoice maps flags back to
// the same indexes and ChoiceCount returns the length, so a new entry touches all of them.
constexpr std::uint32_t kVertexProcessingFlags[] = {kCreateHardwareVertexProcessing | kCreatePureDevice,
                                                    kCreateHardwareVertexProcessing,
                                                    kCreateSoftwareVertexProcessing};

// The pure flag counts only together with hardware processing: both give 0, hardware alone 1,
// software 2.
int VertexProcessingChoice(std::uint32_t flags) {
  if (flags & kCreateHardwareVertexProcessing) return (flags & kCreatePureDevice) ? 0 : 1;
  if (flags & kCreateSoftwareVertexProcessing) return 2;
  return 1;  // mixed processing is shown as hardware; it stays unless the row is changed
}

// HandleMessage answers by this list: kinds listed here are kept from the framework while the
// dialog is shown, so a new input kind needs a case.
bool IsInput(MessageKind kind) {
  switch (kind) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::MouseMove:
    case MessageKind::ButtonDown:
    case MessageKind::DoubleClick:
    case MessageKind::ButtonUp:
    case MessageKind::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Creates the controls once; later calls change their texts and the panel's place. The panel gets
// `this` as callback context, so the object must stay at its address, which the deleted copy
// operations help to ensure.
SettingsDialog::SettingsDialog() {
  panel_.SetCallback(&SettingsDialog::OnEvent, this);
  panel_.SetSize(kPanelWidth, kPanelHeight);
  panel_.AddStatic(kIdTitle, "Device settings", 0, 8, kPanelWidth, 24);
  for (int row = 0; row < kRowCount; ++row) {
    const int y = kRowTop + row * kRowPitch;
    // Four ids per row: row 2 has 108 to 111. OnEvent divides by the same 4 to find the row again.
    const int base = kRowBase + 4 * row;
    Static* label = nullptr;
    panel_.AddStatic(base, kRowNames[row], 16, y, 134, 22, &label);
    if (label != nullptr) label->SetAlignment(TextAlign::Left);
    panel_.AddButton(base + 1, "<", 152, y, 24, 22);
    panel_.AddStatic(base + 2, "", 178, y, 146, 22);
    panel_.AddButton(base + 3, ">", 326, y, 24, 22);
  }
  const int buttonsY = kRowTop + kRowCount * kRowPitch + 12;
  panel_.AddButton(kIdOk, "OK", kPanelWidth / 2 - 84, buttonsY, 80, 24);
  panel_.AddButton(kIdCancel, "Cancel", kPanelWidth / 2 + 4, buttonsY, 80, 24);
}

void SettingsDialog::Open(const DeviceSettings& current, std::vector<DisplayMode> modes) {
  opened_ = current;
  result_.reset();
  // The current size is always on offer, even when no display mode has it (a sized window).
  const auto sameSize = [&](const DisplayMode& m) {
    return m.width == current.backBufferWidth && m.height == current.backBufferHeight;
  };
  if (std::none_of(modes.begin(), modes.end(), sameSize)) {
    // Rate 0 stands for a size with no known rate; UpdateTexts then leaves out the Hz.
    modes.push_back({current.backBufferWidth, current.backBufferHeight, 0});
  }
  // Comes after the push above, because the current size may itself be zero and must then go too.
  modes.erase(std::remove_if(modes.begin(), modes.end(),
                             [](const DisplayMode& m) { return m.width <= 0 || m.height <= 0; }),
              modes.end());
  const auto key = [](const DisplayMode& m) { return std::tuple(m.width, m.height, m.refreshRate); };
  // std::unique drops only neighbouring duplicates, so the sort must precede it. With the rate as
  // the last key, the fastest mode of a size ends up last, which OfferResolutions relies on.
  std::sort(modes.begin(), modes.end(), [&](const DisplayMode& a, const DisplayMode& b) { return key(a) < key(b); });
  modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
  allModes_ = std::move(modes);
  if (allModes_.empty()) allModes_.push_back({640, 480, 0});  // a current size of nothing: offer the default

  // Set before OfferResolutions, which reads it to decide whether rates matter; that call in turn
  // sets the resolution choice needed for initialMode_.
  choice_[kRowDisplay] = current.windowed ? 0 : 1;
  OfferResolutions({current.backBufferWidth, current.backBufferHeight, current.refreshRate});
  // Values without a name of their own fall to choice 0: a Software device shows as Hardware, and
  // an interval other than Default shows as Off. Accept keeps the real value unless the row was
  // changed.
  choice_[kRowDeviceType] = current.deviceType == gfx::DeviceType::Reference ? 1 : 0;
  choice_[kRowVsync] = current.presentInterval == PresentInterval::Default ? 1 : 0;
  choice_[kRowVertexProcessing] = VertexProcessingChoice(current.behaviorFlags);
  std::copy(std::begin(choice_), std::end(choice_), std::begin(initialChoice_));
  initialMode_ = modes_[choice_[kRowResolution]];
  chosenMode_ = initialMode_;
  UpdateTexts();
  Place(current.backBufferWidth, current.backBufferHeight);
  focus_ = kRowDisplay;
  shown_ = true;
}

void SettingsDialog::Close() { shown_ = false; }

std::optional<DeviceSettings> SettingsDialog::TakeResult() {
  std::optional<DeviceSettings> result = result_;
  result_.reset();
  return result;
}

int SettingsDialog::ChoiceCount(Row row) const {
  switch (row) {
    case kRowResolution: return static_cast<int>(modes_.size());
    case kRowVertexProcessing: return 3;
    default: return 2;
  }
}

void SettingsDialog::OfferResolutions(const DisplayMode& keep) {
  const bool fullScreen = choice_[kRowDisplay] == 1;
  modes_.clear();
  for (const DisplayMode& mode : allModes_) {  // sizes stay together, so equal offers are neighbours
    // With 800 x 600 at 60 and 75 Hz, full screen offers both; windowed, both turn into rate 0 and
    // the second is skipped as equal to the first.
    const DisplayMode offered = fullScreen ? mode : DisplayMode{mode.width, mode.height, 0};
    if (modes_.empty() || !(modes_.back() == offered)) modes_.push_back(offered);
  }
  // The first offer is selected when keep's size is not in the list.
  int choice = 0;
  bool sameRate = false;
  for (int i = 0; i < static_cast<int>(modes_.size()); ++i) {
    if (modes_[i].width != keep.width || modes_[i].height != keep.height) continue;
    // With offers of 60, 75 and 85 Hz, a keep of 60 matches at once and sameRate stops later ones
    // from replacing it; a keep of 70 matches none and ends on 85.
    if (!sameRate) choice = i;  // the last of the size is its fastest
    if (modes_[i].refreshRate == keep.refreshRate) {
      choice = i;
      sameRate = true;
    }
  }
  choice_[kRowResolution] = choice;
}

void SettingsDialog::Step(Row row, int delta) {
  const int count = ChoiceCount(row);
  if (count <= 0) return;
  // In C++ the remainder takes the sign of the left operand, hence the added count: from 0 with
  // delta -1 and 3 choices, (-1 + 3) % 3 = 2.
  choice_[row] = ((choice_[row] + delta) % count + count) % count;  // wraps around
  if (row == kRowDisplay) {
    // The other display offers its own resolutions: the same size again (windowed, the rate the
    // dialog was opened with stands for it).
    DisplayMode keep = modes_[choice_[kRowResolution]];
    // A rate picked before a visit to windowed is not remembered: opened at 60 Hz and stepped to
    // 75, the way there and back selects 60 again if offered. keep is a copy because
    // OfferResolutions clears modes_.
    if (keep.refreshRate == 0) keep.refreshRate = opened_.refreshRate;
    OfferResolutions(keep);
  }
  UpdateTexts();
}

// Rewrites every row's value, since a step of the display row can change the resolution text as
// well.
void SettingsDialog::UpdateTexts() {
  for (int row = 0; row < kRowCount; ++row) {
    Static* value = panel_.GetStatic(ValueId(static_cast<Row>(row)));
    if (value == nullptr) continue;
    const int c = choice_[row];
    switch (row) {
      case kRowDisplay: value->SetText(kDisplayNames[c]); break;
      case kRowDeviceType: value->SetText(kDeviceTypeNames[c]); break;
      case kRowVsync: value->SetText(kVsyncNames[c]); break;
      case kRowVertexProcessing: value->SetText(kVertexProcessingNames[c]); break;
      case kRowResolution: {
        const DisplayMode& m = modes_[c];
        // Three ints of at most 11 characters plus the 8 between and after them make 41, so the
        // text fits with its terminator.
        char buffer[64];
        if (m.refreshRate > 0) {
          std::snprintf(buffer, sizeof buffer, "%d x %d, %d Hz", m.width, m.height, m.refreshRate);
        } else {
          std::snprintf(buffer, sizeof buffer, "%d x %d", m.width, m.height);
        }
        value->SetText(buffer);
        break;
      }
      default: break;
    }
  }
}

// Starts from opened_ and not from the rows, so a value no row can show exactly, such as mixed
// vertex processing, survives an OK that left its row alone.
void SettingsDialog::Accept() {
  DeviceSettings settings = opened_;
  const auto changed = [&](Row row) { return choice_[row] != initialChoice_[row]; };
  if (changed(kRowDisplay)) settings.windowed = choice_[kRowDisplay] == 0;
  const DisplayMode& chosen = modes_[choice_[kRowResolution]];
  // Compares the modes themselves, because an index may mean another mode once modes_ has been
  // rebuilt.
  const bool modeChanged = changed(kRowDisplay) || !(chosen == initialMode_);
  if (modeChanged) {
    settings.backBufferWidth = chosen.width;
    settings.backBufferHeight = chosen.height;
    // Windowed offers carry rate 0, which would overwrite the rate the settings hold for full
    // screen.
    if (!settings.windowed) settings.refreshRate = chosen.refreshRate;
  }
  if (changed(kRowDeviceType)) {
    settings.deviceType = choice_[kRowDeviceType] == 1 ? gfx::DeviceType::Reference : gfx::DeviceType::Hardware;
  }
  if (changed(kRowVsync)) {
    settings.presentInterval = choice_[kRowVsync] == 1 ? PresentInterval::Default : PresentInterval::Immediate;
  }
  if (changed(kRowVertexProcessing)) settings.behaviorFlags = kVertexProcessingFlags[choice_[kRowVertexProcessing]];
  chosenMode_ = chosen;
  result_ = settings;
  shown_ = false;
}

void SettingsDialog::OnEvent(int event, int controlId, Control* /*control*/, void* context) {
  auto* self = static_cast<SettingsDialog*>(context);
  if (event != kEventButtonClicked) return;
  if (controlId == kIdOk) {
    self->Accept();
  } else if (controlId == kIdCancel) {
    self->Close();
  } else if (controlId >= kRowBase && controlId < kRowBase + 4 * kRowCount) {
    // Id 111 gives 11 / 4 = 2, the device type row, and 11 % 4 = 3, its ">". Parts 0 and 2, the
    // label and the value, do nothing.
    const Row row = static_cast<Row>((controlId - kRowBase) / 4);
    const int part = (controlId - kRowBase) % 4;
    if (part == 1 || part == 3) self->focus_ = row;  // a click on a row's arrows focuses the row
    if (part == 1) self->Step(row, -1);
    if (part == 3) self->Step(row, +1);
  }
}

// The dialog's own keys; true when the key was one of them.
bool SettingsDialog::HandleKey(const Message& message) {
  if (message.kind != MessageKind::KeyDown) return false;
  // Wraps over the five rows and two buttons: one step back from 0 is (-1 + 7) % 7 = 6, Cancel.
  const auto moveFocus = [&](int delta) { focus_ = ((focus_ + delta) % kFocusCount + kFocusCount) % kFocusCount; };
  switch (message.key) {
    case Key::F2:
    case Key::Escape:
      Close();
      return true;
    case Key::Enter:
      if (message.alt) return false;  // Alt+Enter is no press of a button
      if (focus_ == kFocusCancel) {
        Close();
      } else {
        Accept();
      }
      return true;
    case Key::Tab: moveFocus(message.shift ? -1 : +1); return true;
    case Key::Down: moveFocus(+1); return true;
    case Key::Up: moveFocus(-1); return true;
    case Key::Left:
    case Key::Right:
      // On OK or Cancel the arrows change nothing but still count as handled, so the panel does
      // not get them.
      if (focus_ < kRowCount) Step(static_cast<Row>(focus_), message.key == Key::Left ? -1 : +1);
      return true;
    default: return false;
  }
}

// The dialog's own keys are tried first, so the panel never acts on them as well. For the rest the
// answer depends on the kind and not on the panel's reply: a click that hits no control, or the
// one that has just closed the dialog, is still taken.
bool SettingsDialog::HandleMessage(const Message& message) {
  if (!shown_) return false;
  if (HandleKey(message)) return true;
  panel_.HandleMessage(message);
  return IsInput(message.kind);
}

void SettingsDialog::Place(int backBufferWidth, int backBufferHeight) {
  if (const float scale = panel_.Scale(); scale != 1.0f) {
    backBufferWidth = static_cast<int>(backBufferWidth / scale);
    backBufferHeight = static_cast<int>(backBufferHeight / scale);
  }
  Arrange(backBufferWidth < kPanelWidth || backBufferHeight < kPanelHeight);
  panel_.SetLocation((backBufferWidth - panel_.Width()) / 2, (backBufferHeight - panel_.Height()) / 2);
}

void SettingsDialog::Arrange(bool compact) {
  const auto put = [](Control* control, int x, int y, int width, int height) {
    if (control == nullptr) return;
    control->SetLocation(x, y);
    control->SetSize(width, height);
  };
  const int width = compact ? kCompactWidth : kPanelWidth;
  panel_.SetSize(width, compact ? kCompactHeight : kPanelHeight);
  if (Static* title = panel_.GetStatic(kIdTitle)) title->SetText(compact ? "" : "Device settings");
  for (int row = 0; row < kRowCount; ++row) {
    const int base = kRowBase + 4 * row;
    Control* label = panel_.GetStatic(base);
    Control* previous = panel_.GetButton(base + 1);
    Control* value = panel_.GetStatic(base + 2);
    Control* next = panel_.GetButton(base + 3);
    if (compact) {
      const int y = kCompactRowTop + row * kCompactRowPitch;
      const int controlsY = y + kCompactLabelHeight;
      put(label, 8, y, 180, kCompactLabelHeight);
      put(previous, 8, controlsY, 22, kCompactControlHeight);
      put(value, 32, controlsY, 132, kCompactControlHeight);
      put(next, 166, controlsY, 22, kCompactControlHeight);
    } else {
      const int y = kRowTop + row * kRowPitch;
      put(label, 16, y, 134, 22);
      put(previous, 152, y, 24, 22);
      put(value, 178, y, 146, 22);
      put(next, 326, y, 24, 22);
    }
  }
  if (compact) {
    const int buttonsY = kCompactRowTop + kRowCount * kCompactRowPitch + 6;
    put(panel_.GetButton(kIdOk), 16, buttonsY, 78, 20);
    put(panel_.GetButton(kIdCancel), 102, buttonsY, 78, 20);
  } else {
    const int buttonsY = kRowTop + kRowCount * kRowPitch + 12;
    put(panel_.GetButton(kIdOk), width / 2 - 84, buttonsY, 80, 24);
    put(panel_.GetButton(kIdCancel), width / 2 + 4, buttonsY, 80, 24);
  }
}

void SettingsDialog::Render(gfx::Sprite& sprite, gfx::Font& font, int backBufferWidth, int backBufferHeight) {
  Place(backBufferWidth, backBufferHeight);
  const float scale = panel_.Scale();
  const gfx::RectF panel = style::Scaled(style::Rect(static_cast<float>(panel_.X()), static_cast<float>(panel_.Y()),
                                                     static_cast<float>(panel_.Width()), static_cast<float>(panel_.Height())),
                                         scale);
  sprite.Begin();
  sprite.DrawRect({0, 0, static_cast<float>(backBufferWidth), static_cast<float>(backBufferHeight)},
                  kSettingsBackgroundColor);
  sprite.DrawRect(panel, kPanelFill);
  style::DrawFrame(sprite, panel, style::kBorder, style::LineWidth(scale));
  sprite.End();
  panel_.Render(sprite, font, 0.0f);
  sprite.Begin();
  RenderFocus(sprite);
  sprite.End();
}

// A frame around the focused row (its label to its ">") or button, a little outside it.
void SettingsDialog::RenderFocus(gfx::Sprite& sprite) {
  int left = 0, top = 0, right = 0, bottom = 0, margin = 2;
  if (focus_ < kRowCount) {
    margin = 6;  // clear of the label's first letter
    const Control* label = panel_.GetStatic(kRowBase + 4 * focus_);
    const Control* next = panel_.GetButton(NextId(static_cast<Row>(focus_)));
    if (label == nullptr || next == nullptr) return;
    left = label->X();
    top = label->Y();
    right = next->X() + next->Width();
    bottom = next->Y() + next->Height();
  } else {
    const Control* button = panel_.GetButton(focus_ == kFocusOk ? kIdOk : kIdCancel);
    if (button == nullptr) return;
    left = button->X();
    top = button->Y();
    right = left + button->Width();
    bottom = top + button->Height();
  }
  const auto at = [](int panelOrigin, int offset) { return static_cast<float>(panelOrigin + offset); };
  const float scale = panel_.Scale();
  style::DrawFrame(sprite,
                   style::Scaled({at(panel_.X(), left - margin), at(panel_.Y(), top - 2), at(panel_.X(), right + margin),
                                  at(panel_.Y(), bottom + 2)},
                                 scale),
                   style::kFocusFrame, style::LineWidth(scale));
}

}  // namespace fw
