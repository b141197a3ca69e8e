// Tile sets made from example pictures: the tile-set-or-photograph judgement through the seam
// check, the synthesis and its texture levels, and the workers of dropped photographs (std::async,
// one per drop; each works on its own copy of the picture and shares nothing while it runs). A build
// without threads makes the set on the main thread, on the turn after the drop.
#include "src/example_tile_set.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <system_error>
#include <utility>

#include "image/image_file.h"
#include "image/image_load.h"
#include "gfx/thread_support.h"
#include "synth/tile_check.h"
#include "synth/tile_synthesis.h"

bool IsTileSetPicture(const std::vector<gfx::Image>& levels) {
  if (levels.empty()) return false;
  std::size_t judged = 0;
  while (judged + 1 < levels.size() && std::max(levels[judged].width, levels[judged].height) > 256) ++judged;
  synth::SeamReport report;
  if (!synth::CheckTileSet(levels[judged], &report, nullptr)) return true;  // too small to tell
  return report.seamless;
}

bool ReadExamplePicture(const std::string& path, gfx::Image* picture, std::string* error) {
  return gfx::Succeeded(gfx::ReadImageFile(path, picture, error));
}

bool MakeExampleTileSet(const gfx::Image& example, std::vector<gfx::Image>* levels, std::string* error) {
  synth::TileSetOptions options;
  options.example = &example;
  gfx::Image made;
  if (!synth::MakeTileSet(options, &made, error)) return false;
  return gfx::Succeeded(gfx::MakeTextureLevels(made, *levels, error));
}

namespace {

struct RunningSynthesis {
  std::uint64_t number = 0;
  std::string path;
  std::future<FinishedSynthesis> result;
  bool polled = false;  // without threads: a frame has been drawn since it was asked for
};

std::vector<RunningSynthesis> g_Syntheses;  // started, not yet taken or dropped
std::uint64_t g_SynthesesStarted = 0;
std::uint64_t g_CountingSynthesis = 0;  // the number of the one whose result counts; 0: none

bool IsDeferred(const std::future<FinishedSynthesis>& result) {
  return result.wait_for(std::chrono::seconds(0)) == std::future_status::deferred;
}

bool IsReady(const std::future<FinishedSynthesis>& result) {
  return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Whether the result may be taken now. A synthesis without a thread of its own is taken (and so
// made) at its second look, so that the frame between says the set is being made.
bool MayTake(RunningSynthesis& synthesis) {
  if (IsDeferred(synthesis.result)) return std::exchange(synthesis.polled, true);
  return IsReady(synthesis.result);
}

}  // namespace

void StartExampleSynthesis(const std::string& path, gfx::Image example) {
  const std::uint64_t number = ++g_SynthesesStarted;
  g_CountingSynthesis = number;
  std::future<FinishedSynthesis> result;
  try {
    const std::launch launch = gfx::kCanStartThreads ? std::launch::async : std::launch::deferred;
    result = std::async(launch, [path, example = std::move(example)] {
      FinishedSynthesis finished;
      finished.path = path;
      finished.made = MakeExampleTileSet(example, &finished.levels, &finished.error);
      return finished;
    });
  } catch (const std::system_error& e) {
    // No thread to be had: the result is this failure, ready at once.
    std::promise<FinishedSynthesis> failed;
    failed.set_value(FinishedSynthesis{path, false, {}, std::string("no worker thread: ") + e.what()});
    result = failed.get_future();
  }
  g_Syntheses.push_back({number, path, std::move(result)});
}

std::optional<FinishedSynthesis> TakeFinishedSynthesis() {
  std::optional<FinishedSynthesis> taken;
  for (auto it = g_Syntheses.begin(); it != g_Syntheses.end();) {
    if (IsDeferred(it->result) && it->number != g_CountingSynthesis) {
      it = g_Syntheses.erase(it);  // a later drop came before it began: it is never made
      continue;
    }
    if (!MayTake(*it)) {
      ++it;
      continue;
    }
    FinishedSynthesis finished = it->result.get();
    if (it->number == g_CountingSynthesis) {
      taken = std::move(finished);
      g_CountingSynthesis = 0;
    }
    it = g_Syntheses.erase(it);
  }
  return taken;
}

bool IsExampleSynthesisRunning() {
  for (const RunningSynthesis& s : g_Syntheses)
    if (s.number == g_CountingSynthesis && !IsReady(s.result)) return true;
  return false;
}

void ForgetExampleSyntheses() { g_CountingSynthesis = 0; }

void WaitForExampleSyntheses() {
  for (RunningSynthesis& s : g_Syntheses)
    if (!IsDeferred(s.result)) s.result.wait();  // one never started is not made now
}
