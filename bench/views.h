// The views the frame benchmarks draw: the program's starting view, and the camera looking down
// steeply from its least distance so that the plane fills the window; a case is a view at a size.
#pragma once
#include <glm/glm.hpp>

#include "src/app_state.h"

enum class View { Start, Filling };

struct Case {
  const char* name;
  int width, height;
  View view;
};

// Puts the application's camera at `view`.
inline void SetView(View view) {
  if (view == View::Start) {
    g_ViewCamera.SetViewParams(glm::vec3(0.0f, 3.0f, -3.0f), glm::vec3(0.0f));
  } else {
    // Looking down steeply from the camera's least distance (1), so that the plane covers the
    // window at 4:3 and 16:9.
    g_ViewCamera.SetViewParams(glm::vec3(0.0f, 0.966f, -0.259f), glm::vec3(0.0f));
  }
  g_ViewCamera.FrameMove(0.0f);
}
