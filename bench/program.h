// The program itself inside a benchmark: the application's description handed to g_Framework as
// the entry point hands it, started with the given command-line words, and torn down again.
// One program per process (its state is the application's globals).
#pragma once
#include <vector>

#include "src/app_callbacks.h"
#include "src/app_state.h"

// Starts the program as `wangtiles words... noerrormsgboxes` would, up to its first frame; false
// when it could not (no display, no device, no tile set), with the reason already printed.
inline bool StartProgram(std::vector<const char*> words) {
  static const gfx::Status controls = BuildControls();
  words.insert(words.begin(), "wangtiles");
  words.push_back("noerrormsgboxes");
  std::vector<char*> argv;
  for (const char* word : words) argv.push_back(const_cast<char*>(word));
  return gfx::Succeeded(controls) && gfx::Succeeded(g_Framework.Start(WangtilesAppDesc(), int(argv.size()), argv.data()));
}

// Releases the program's device objects and closes its window.
inline void StopProgram() { g_Framework.Shutdown(0); }
