// Shared by the tests that drive the application's callbacks: the controls are built once per
// process, as the entry point does.
#pragma once
#include "src/app_callbacks.h"

inline gfx::Status BuildControlsOnce() {
  static const gfx::Status status = BuildControls();
  return status;
}
