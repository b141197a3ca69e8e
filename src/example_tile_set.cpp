// Tile sets made from example pictures: the tile-set-or-photograph judgement through the seam
// check, the synthesis and its texture levels, and the one worker thread that does this work off
// the frame. The worker takes the newest work only; work that comes while one runs sets its stop
// flag, so at most one picture and one synthesis are held at a time. A build without threads
// hands the same work to a Web Worker (src/synthesis_worker.h).
#include "src/example_tile_set.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "image/image_file.h"
#include "image/image_load.h"
#include "gfx/thread_support.h"
#include "src/synthesis_worker.h"
#include "synth/tile_check.h"
#include "synth/tile_synthesis.h"

namespace {

// The level a set is judged on: its largest of at most 256 texels a side.
std::size_t JudgedLevel(const std::vector<gfx::Image>& levels) {
  std::size_t judged = 0;
  while (judged + 1 < levels.size() && std::max(levels[judged].width, levels[judged].height) > 256) ++judged;
  return judged;
}

}  // namespace

bool IsTileSetPicture(const std::vector<gfx::Image>& levels) {
  if (levels.empty()) return false;
  synth::SeamReport report;
  if (!synth::CheckTileSet(levels[JudgedLevel(levels)], &report, nullptr)) return true;  // too small to tell
  return report.seamless;
}

gfx::TextureSides TextureSidesOf(synth::Tiling tiling) {
  return tiling == synth::Tiling::Edge ? gfx::TextureSides::kPowerOfTwo : gfx::TextureSides::kOwn;
}

bool NamesItsTiling(const std::vector<gfx::PngText>& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const gfx::PngText& t) { return t.keyword == synth::kTilingKeyword; });
}

bool JudgeTileSetKind(const std::vector<gfx::PngText>& texts, const gfx::Image& picture, synth::Tiling* tiling,
                      std::string* error) {
  const std::optional<synth::Tiling> kind = synth::TilingOfFile(texts, error);
  if (!kind) return false;
  *tiling = *kind;
  if (!NamesItsTiling(texts)) return true;
  if (std::string problem = synth::TilingSizeProblem(*kind, picture.width, picture.height); !problem.empty()) {
    if (error) *error = std::move(problem);
    return false;
  }
  // Judged at the file's own size: a stretched or scaled copy would blur its borders into steps.
  synth::SeamReport report;
  if (!synth::CheckTileSet(picture, &report, nullptr, *kind)) return true;  // too small to tell
  if (report.seamless) return true;
  if (error) *error = report.brokenRule;
  return false;
}

bool ReadExamplePicture(const std::string& path, gfx::Image* picture, std::string* error, std::string* scaled,
                        std::vector<gfx::PngText>* texts) {
  return gfx::Succeeded(gfx::ReadPictureToFit(path, picture, error, scaled, texts));
}

bool MakeExampleTileSet(const gfx::Image& example, std::vector<gfx::Image>* levels, std::string* error,
                        const synth::StopFlag* stop, synth::Tiling tiling) {
  synth::TileSetOptions options;
  options.example = &example;
  options.stop = stop;
  options.tiling = tiling;
  gfx::Image made;
  if (!synth::MakeTileSet(options, &made, error)) return false;
  return gfx::Succeeded(gfx::MakeTextureLevels(made, *levels, error, TextureSidesOf(tiling)));
}

namespace {

using Outcome = FinishedSynthesis::Outcome;

struct Work {
  std::uint64_t number = 0;
  std::string path;
  bool judge = false;
  synth::Tiling tiling = synth::Tiling::Edge;  // of a set made
  std::optional<synth::Tiling> compareTiling;   // of a second set made from the same picture
};

// The first part of the work: the file read and, for a drop, judged. Sets *result when nothing is
// left to make (a tile set, a file that cannot be read); else the picture to make a set from.
void ReadAndJudge(const Work& work, gfx::Image* picture, std::optional<FinishedSynthesis>* result, std::string* scaled) {
  FinishedSynthesis finished;
  finished.path = work.path;
  finished.dropped = work.judge;
  std::vector<gfx::PngText> texts;
  const std::optional<gfx::FileIdentity> identity = work.judge ? gfx::IdentifyFile(work.path) : std::nullopt;
  if (!ReadExamplePicture(work.path, picture, &finished.error, scaled, work.judge ? &texts : nullptr)) {
    finished.outcome = work.judge ? Outcome::kUnreadable : Outcome::kNotMade;
    *result = std::move(finished);
    return;
  }
  if (!work.judge) return;
  // A file that names its kind is a tile set of that kind, or none at all: never a photograph.
  const bool named = NamesItsTiling(texts);
  std::vector<gfx::Image> levels;
  if (named && !JudgeTileSetKind(texts, *picture, &finished.tiling, &finished.error)) {
    finished.outcome = Outcome::kUnreadable;
    *result = std::move(finished);
  } else if (gfx::Failed(gfx::MakeTextureLevels(*picture, levels, &finished.error, TextureSidesOf(finished.tiling)))) {
    if (finished.error.empty()) finished.error = "it cannot be loaded";
    finished.outcome = Outcome::kUnreadable;
    *result = std::move(finished);
  } else if (named || IsTileSetPicture(levels)) {
    finished.outcome = Outcome::kTileSet;
    finished.levels = std::move(levels);
    finished.identity = identity;
    finished.scaled = *scaled;
    *result = std::move(finished);
  }
  if (*result) *picture = gfx::Image();
}

FinishedSynthesis Make(const Work& work, gfx::Image picture, const synth::StopFlag* stop) {
  FinishedSynthesis finished;
  finished.path = work.path;
  finished.dropped = work.judge;
  finished.tiling = work.tiling;
  finished.outcome = MakeExampleTileSet(picture, &finished.levels, &finished.error, stop, work.tiling)
                         ? Outcome::kMade
                         : Outcome::kNotMade;
  if (finished.outcome == Outcome::kMade && work.compareTiling) {
    finished.compareTiling = *work.compareTiling;
    if (!MakeExampleTileSet(picture, &finished.compareLevels, &finished.compareError, stop, *work.compareTiling)) {
      finished.compareLevels.clear();
      if (synth::StopRequested(stop)) return FinishedSynthesis{work.path, work.judge, Outcome::kNotMade, {}, synth::kStoppedError, {}};
    }
  }
  return finished;
}

}  // namespace

FinishedSynthesis DoTileSetWork(const std::string& path, bool judge, const synth::StopFlag* stop,
                                const std::function<void()>& making, synth::Tiling tiling,
                                std::optional<synth::Tiling> compareTiling) {
  const Work work{0, path, judge, tiling, compareTiling};
  std::optional<FinishedSynthesis> result;
  gfx::Image picture;
  std::string scaled;
  ReadAndJudge(work, &picture, &result, &scaled);
  if (result) return std::move(*result);
  if (synth::StopRequested(stop)) return FinishedSynthesis{path, judge, Outcome::kNotMade, {}, synth::kStoppedError, scaled};
  making();
  FinishedSynthesis made = Make(work, std::move(picture), stop);
  made.scaled = std::move(scaled);
  return made;
}

namespace {

class TileSetWorker {
 public:
  void Start(const std::string& path, bool judge, synth::Tiling tiling, std::optional<synth::Tiling> compareTiling) {
    std::unique_lock lock(mutex_);
    const Work work{++newest_, path, judge, tiling, compareTiling};
    Forget();
    waiting_ = work;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Serve(); });
      } catch (const std::system_error& e) {
        // No thread to be had: the work's result is this failure, ready at once.
        waiting_.reset();
        finished_ = FinishedSynthesis{.path = path, .dropped = judge, .outcome = Outcome::kNotMade, .levels = {},
                                      .error = std::string("no worker thread: ") + e.what(), .scaled = {}};
        return;
      }
    }
    changed_.notify_all();
  }

  std::optional<std::string> TakeStarted() {
    std::unique_lock lock(mutex_);
    if (making_ == 0 || making_ != newest_ || makingTold_ == making_) return std::nullopt;
    makingTold_ = making_;
    return makingPath_;
  }

  std::optional<FinishedSynthesis> TakeFinished() {
    std::unique_lock lock(mutex_);
    return std::exchange(finished_, std::nullopt);
  }

  bool Running() {
    std::unique_lock lock(mutex_);
    return waiting_ || (running_ != 0 && running_ == newest_);
  }

  bool Stop(std::chrono::duration<double> wait) {
    std::unique_lock lock(mutex_);
    ++newest_;  // nothing started before counts
    Forget();
    return idle_.wait_for(lock, wait, [this] { return running_ == 0; });
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && running_ == 0; });
  }

 private:
  // What was asked before goes: the waiting work, the result not yet taken, and the running
  // work, which is told to stop.
  void Forget() {
    waiting_.reset();
    finished_.reset();
    if (running_ != 0) stop_ = true;
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return waiting_.has_value(); });
      const Work work = std::move(*waiting_);
      waiting_.reset();
      running_ = work.number;
      stop_ = false;
      lock.unlock();
      FinishedSynthesis result =
          DoTileSetWork(work.path, work.judge, &stop_, [&] { SetMaking(work); }, work.tiling, work.compareTiling);
      lock.lock();
      if (work.number == newest_ && !stop_) finished_ = std::move(result);
      running_ = 0;
      idle_.notify_all();
    }
  }

  void SetMaking(const Work& work) {
    std::unique_lock lock(mutex_);
    making_ = work.number;
    makingPath_ = work.path;
  }

  std::mutex mutex_;
  std::condition_variable changed_;  // work waits
  std::condition_variable idle_;     // the worker finished a work
  std::uint64_t newest_ = 0;         // the number of the newest work: only its result counts
  std::optional<Work> waiting_;
  std::uint64_t running_ = 0;  // the work on the worker, 0 while idle
  synth::StopFlag stop_{false};
  std::uint64_t making_ = 0, makingTold_ = 0;  // the work known to make a set, and the one told
  std::string makingPath_;
  std::optional<FinishedSynthesis> finished_;
  std::thread thread_;
};

// Never destroyed: its thread waits for work until the process ends (StopExampleSyntheses has
// made it idle by then, or the process ends without its exit handlers).
TileSetWorker& g_Worker = *new TileSetWorker;

}  // namespace

// Without threads the work is the Web Worker's; its answers come between the page's frames, so
// there is nothing the page's one thread could wait for.
void StartTileSetWork(const std::string& path, bool judge, synth::Tiling tiling,
                      std::optional<synth::Tiling> compareTiling) {
  if constexpr (kSynthesisInWebWorker)
    StartWorkerTask(path, judge ? WorkerTask::kGivenFile : WorkerTask::kExample, {tiling, compareTiling});
  else g_Worker.Start(path, judge, tiling, compareTiling);
}
std::optional<std::string> TakeStartedSynthesis() {
  if constexpr (kSynthesisInWebWorker) return TakeWorkerStarted();
  else return g_Worker.TakeStarted();
}
std::optional<FinishedSynthesis> TakeFinishedSynthesis() {
  if constexpr (kSynthesisInWebWorker) return TakeWorkerFinished();
  else return g_Worker.TakeFinished();
}
bool IsExampleSynthesisRunning() {
  if constexpr (kSynthesisInWebWorker) return IsWorkerTaskRunning();
  else return g_Worker.Running();
}
bool StopExampleSyntheses(double seconds) {
  if constexpr (kSynthesisInWebWorker) {
    StopWorkerTask();
    return true;
  } else {
    return g_Worker.Stop(std::chrono::duration<double>(seconds));
  }
}
void WaitForExampleSyntheses() {
  if constexpr (!kSynthesisInWebWorker) g_Worker.Wait();
}
