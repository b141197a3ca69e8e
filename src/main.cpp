// The entry point: builds the controls, then hands the application's description (its callbacks
// and start-up choices, src/app_desc.cpp) to the framework and runs it.
#include <malloc.h>

#include <cstdio>

#include "framework/termination.h"
#include "framework/usage.h"
#include "gfx/standard_streams.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"

int main(int argc, char** argv) {
  // Before anything opens a file or a connection, or takes time: no closed standard stream for
  // them to take, and a termination signal from now on ends the run through its clean end.
  gfx::OpenClosedStandardStreams();
  fw::InstallTerminationHandlers();
  // Every block of 1 MiB or more in pages of its own, given back when freed: a large tile set's
  // images, made and freed one after another, would otherwise leave the heap holding their peak.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // Our own flags answer without opening a window.
  fw::CommandLine options = fw::ParseCommandLine(argc, argv);
  if (options.showHelp || options.showVersion) {
    std::puts((options.showHelp ? fw::UsageText() : fw::VersionText()).c_str());
    return 0;
  }
  if (options.textureMode) {
    if (std::optional<TextureMode> mode = ParseTextureMode(*options.textureMode)) {
      g_TextureMode = *mode;
    } else {
      std::fprintf(stderr, "wangtiles: unknown texture mode \"%s\" (exact, filtered, repeat, hex or stochastic); using exact\n",
                   options.textureMode->c_str());
    }
  }

  if (options.compareMode) {
    if (std::optional<TextureMode> mode = ParseTextureMode(*options.compareMode)) {
      g_CompareMode = *mode;
      g_bSplitView = true;
    } else {
      std::fprintf(stderr,
                   "wangtiles: unknown texture mode \"%s\" for compare: (exact, filtered, repeat, hex or stochastic); "
                   "no split view\n",
                   options.compareMode->c_str());
    }
  }

  if (options.tileSetPath) g_TileSetPath = *options.tileSetPath;
  if (options.examplePath) g_ExamplePath = *options.examplePath;
  BuildControls();
  return g_Framework.Run(WangtilesAppDesc(), argc, argv);
}
