// Shared by the tests that drive the application's callbacks: the controls are built once per
// process, as the entry point does, and a mode's textures are made before the frame that draws it.
#pragma once
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/mode_textures.h"

inline gfx::Status BuildControlsOnce() {
  static const gfx::Status status = BuildControls();
  return status;
}

// The textures of `mode` (and of the split view's other mode) made now on `device`, before a
// frame is drawn: a large set's are made on a worker and go up a part a frame, and its first
// frames would show the mode shown before.
inline void MakeModeTexturesNow(gfx::Device& device, TextureMode mode) {
  for (const TextureMode m : {mode, g_CompareMode.value_or(TextureMode::Exact)}) {
    bool ready = m == TextureMode::Exact;
    for (int attempt = 0; attempt < 1000 && !ready; ++attempt) {
      if (gfx::Failed(EnsureModeTextures(&device, m, &ready))) break;
      if (ready) break;
      if (UploadingModeTextures().any()) ContinueModeTextureUpload();
      else WaitForModeTextureJob();
    }
  }
}
