// The entry point: hands the callbacks to the framework, builds the controls, starts the
// framework, opens the window "main" with a windowed 640 x 480 device, and runs the main loop.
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

  g_Framework.SetCallbackDeviceCreated(HandleDeviceCreated);
  g_Framework.SetCallbackDeviceReset(HandleDeviceReset);
  g_Framework.SetCallbackDeviceLost(HandleDeviceLost);
  g_Framework.SetCallbackDeviceDestroyed(HandleDeviceDestroyed);
  g_Framework.SetCallbackMessage(HandleWindowMessage);
  g_Framework.SetCallbackKeyboard(HandleKey);
  g_Framework.SetCallbackFrameRender(RenderFrame);
  g_Framework.SetCallbackFrameMove(UpdateFrame);
  g_Framework.SetCursorSettings(true, true);
  BuildControls();
  g_Framework.Init(true, true, true, argc, argv);
  g_Framework.CreateAppWindow("main");
  g_Framework.CreateAppDevice(0, true, 640, 480, AcceptDevice, AdjustDeviceSettings);
  g_Framework.MainLoop();
  int exitCode = g_Framework.ExitCode();
  // Release everything now, while every global still exists.
  g_Framework.Shutdown(exitCode);
  return g_Framework.ExitCode();
}
