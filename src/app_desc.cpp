// The application as the framework gets it: its callbacks and start-up choices in one
// description (the window "main" with a windowed 640 x 480 device; the command line, the default
// hotkeys and error message boxes on; the cursor shown and kept inside the window in full screen).
#include "src/app_callbacks.h"

fw::AppDesc WangtilesAppDesc() {
  return {
      .deviceCreated = HandleDeviceCreated,
      .deviceReset = HandleDeviceReset,
      .deviceLost = HandleDeviceLost,
      .deviceDestroyed = HandleDeviceDestroyed,
      .message = HandleWindowMessage,
      .keyboard = HandleKey,
      .frameRender = RenderFrame,
      .frameMove = UpdateFrame,
      .acceptDevice = AcceptDevice,
      .modifyDeviceSettings = AdjustDeviceSettings,
      .prepare = PrepareDeviceObjects,
      .title = "main",
      .width = 640,
      .height = 480,
  };
}
