// The entry point: hands the application's description (its callbacks, options and start-up
// choices, src/app_desc.cpp) to the framework, builds the controls, then runs the framework, which
// reads the command line and gives the application its words.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "framework/termination.h"
#include "image/standard_streams.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/example_tile_set.h"
#include "src/mode_textures.h"

int main(int argc, char** argv) {
  // Before anything opens a file or a connection, or takes time: no closed standard stream for
  // them to take, and a termination signal from now on ends the run through its clean end.
  gfx::OpenClosedStandardStreams();
  fw::InstallTerminationHandlers();
  // Every block of 1 MiB or more in pages of its own, given back when freed: a large tile set's
  // images, made and freed one after another, would otherwise leave the heap holding their peak.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  g_Framework.Register(WangtilesAppDesc());
  BuildControls();
  const int exitCode = g_Framework.Run(argc, argv);
  // A synthesis (stopped between its steps, also where start-up failed) or a mode's textures may
  // still be worked on: waited for a moment, then the process ends without its exit handlers,
  // which would tear down what the worker still uses. The run has released everything else.
  const bool synthesesIdle = StopExampleSyntheses(0.1);
  const bool modeTexturesIdle = WaitForModeTextureJob(0.05);
  if (!synthesesIdle || !modeTexturesIdle) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}
