// The entry point: builds the controls, then hands the application's callbacks to the framework
// in one description and runs it: the window "main" with a windowed 640 x 480 device, the
// command line, the default hotkeys and error message boxes, the cursor shown and kept inside
// the window in full screen.
#include <cstdio>

#include "framework/usage.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"

int main(int argc, char** argv) {
  // Our own flags answer without opening a window.
  fw::CommandLine options = fw::ParseCommandLine(argc, argv);
  if (options.showHelp || options.showVersion) {
    std::puts((options.showHelp ? fw::UsageText() : fw::VersionText()).c_str());
    return 0;
  }

  BuildControls();
  return g_Framework.Run(
      {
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
          .title = "main",
          .width = 640,
          .height = 480,
      },
      argc, argv);
}
