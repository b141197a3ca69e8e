// The split view: the plane twice, the window's left part in the texture mode and its right part
// in the compare mode, apart at a divider line that a left drag moves. Off unless compare:MODE
// or F5 turns it on; the state is in app_state.h.
#pragma once
#include <glm/mat4x4.hpp>
#include "framework/message.h"
#include "gfx/device.h"
#include "src/texture_mode.h"

// Whether the plane is drawn split: compare:MODE or F5 compares modes, compare:KIND the shown set
// with a second set of another kind (src/compare_set.h).
bool SplitViewShown();
// The right part's mode: the compare mode, or with compare:KIND alone the left part's.
TextureMode SplitRightMode();
// Whether the right part draws the second set (compare:KIND, once it is on the device).
bool SplitRightDrawsCompareSet();
// The divider's column for a back buffer `width` pixels wide: the right part's first column.
int SplitDividerX(int width);
// F5: the split view on or off; the first time without compare:, the right part takes the mode
// after the left's.
void ToggleSplitView();
// Shift+F4: the right part's next mode.
void NextCompareMode();
// A left press within kDividerReach pixels of the divider (while the split view shows) starts a
// drag, which the moves follow until the release. True when the message was the divider's.
bool HandleDividerMessage(const fw::Message& message, int width);
inline constexpr int kDividerReach = 4;
// The overlay's mode line while the view is split: "Texture: LEFT | RIGHT"; with compare:KIND
// and no compare mode, the left part's own line (null for exact).
const char* SplitViewLabel();
// With compare:KIND, the line naming the kinds of both parts: "Tiles: edge | corner"; else null.
const char* SplitKindsLabel();
// Both parts, each in its mode, then the divider, inside a scene.
void DrawSplitPlane(gfx::Device* device, const glm::mat4& worldViewProjection);
