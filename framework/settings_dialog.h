// The device settings dialog: shown in place of the frame, it offers windowed or full screen,
// the resolution, the device type, vertical sync and vertex processing, built from GUI controls.
// Mouse or keyboard (Tab moves the focus, Left/Right change a row, Enter is OK, Esc is Cancel).
// It fits every back buffer from the smallest window (200 x 200) on, compact where it must be.
// It only chooses: the framework polls TakeResult() and applies the settings itself.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include "framework/device_settings.h"
#include "framework/gui.h"
#include "framework/message.h"

namespace fw {

// What the screen shows behind the dialog.
inline constexpr std::uint32_t kSettingsBackgroundColor = 0xFF003F3F;  // RGB (0, 63, 63)

class SettingsDialog {
 public:
  // Control ids of the dialog's panel.
  enum ControlId : int {
    kIdTitle = 1,
    kIdOk,
    kIdCancel,
    kRowBase = 100,  // row r: label kRowBase + 4r, "<" +1, value +2, ">" +3
  };
  enum Row : int { kRowDisplay, kRowResolution, kRowDeviceType, kRowVsync, kRowVertexProcessing, kRowCount };
  static int PreviousId(Row row) { return kRowBase + 4 * row + 1; }
  static int ValueId(Row row) { return kRowBase + 4 * row + 2; }
  static int NextId(Row row) { return kRowBase + 4 * row + 3; }
  // What the keyboard focus can rest on: a row (0 .. kRowCount - 1), then OK, then Cancel.
  enum Focus : int { kFocusOk = kRowCount, kFocusCancel, kFocusCount };

  SettingsDialog();
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  // Shows the dialog starting from `current`, offering `modes` (duplicates dropped, sorted) and
  // the current back-buffer size; forgets any earlier result. Full screen, the resolution row
  // offers each mode with its refresh rate; windowed, where no rate applies, each size once.
  void Open(const DeviceSettings& current, std::vector<DisplayMode> modes);
  // Hides the dialog as Cancel does.
  void Close();
  bool IsShown() const { return shown_; }

  // While shown the dialog takes every input message (true); window messages such as Paint,
  // Resized or Close are left to the framework (false). F2 and Esc close it as Cancel does;
  // Enter presses the focused button (OK while a row has the focus); Tab and Down move the
  // focus on, Shift+Tab and Up back (wrapping); Left and Right step the focused row's value.
  bool HandleMessage(const Message& message);
  // Draws the background and the dialog centred on the back buffer, in sprite batches of its
  // own; the caller clears, begins and ends the scene and presents.
  void Render(gfx::Sprite& sprite, gfx::Font& font, int backBufferWidth, int backBufferHeight);

  // After OK: the chosen settings, once; empty after Cancel, F2 or while nothing was chosen.
  // Only the rows the user changed differ from the settings the dialog was opened with.
  std::optional<DeviceSettings> TakeResult();
  // The display mode chosen at the last OK (refresh rate 0 when windowed).
  DisplayMode ChosenMode() const { return chosenMode_; }
  // Where the keyboard focus is; the first row when the dialog opens.
  int FocusedItem() const { return focus_; }
  // Whether a control holds the mouse capture.
  bool HasCapture() const { return panel_.HasCapture(); }
  // The back buffer's pixels to a unit of the dialog's layout (1 by default): the dialog is drawn
  // that many times as large, in a font built so, and laid out on the back buffer's size over it.
  void SetScale(float scale) { panel_.SetScale(scale); }
  Dialog& Panel() { return panel_; }

 private:
  static void OnEvent(int event, int controlId, Control* control, void* context);
  void Step(Row row, int delta);
  // Fills the resolution row's choices for the display row's choice and selects `keep`'s size:
  // its rate when offered, else the fastest of that size.
  void OfferResolutions(const DisplayMode& keep);
  void UpdateTexts();
  // Centres the panel on the back buffer, in the roomy layout where it fits, else the compact one.
  void Place(int backBufferWidth, int backBufferHeight);
  void Arrange(bool compact);
  int ChoiceCount(Row row) const;
  void Accept();
  bool HandleKey(const Message& message);
  void RenderFocus(gfx::Sprite& sprite);

  Dialog panel_;
  bool shown_ = false;
  DeviceSettings opened_;
  std::vector<DisplayMode> allModes_;  // sorted by size, then rate
  std::vector<DisplayMode> modes_;     // the resolution row's choices
  DisplayMode initialMode_;
  int choice_[kRowCount] = {};
  int initialChoice_[kRowCount] = {};
  std::optional<DeviceSettings> result_;
  DisplayMode chosenMode_;
  int focus_ = 0;
};

}  // namespace fw
