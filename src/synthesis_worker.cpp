// The page's side of the synthesis worker: the work's file read and posted through the page's
// JavaScript (synthesis_worker.js), the worker's answers checked and kept for the frame, and a
// lost worker turned into the work's failure.
#include "src/synthesis_worker.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "image/file_read.h"
#include "image/image_limits.h"

extern "C" {
// Starts worker `id` on the request's bytes (copied); ends worker `id`, if it still runs.
void StartSynthesisWorker(int id, const unsigned char* request, int size);
void StopSynthesisWorker(int id);
}

namespace {

struct Newest {
  int id = 0;  // 0: none started
  std::string path;
  WorkerTask task = WorkerTask::kGivenFile;
  bool running = false;
  bool making = false;  // the worker said it makes a set, and that was not yet taken
  std::optional<FinishedSynthesis> finished;
};
Newest g_Newest;

void Finish(FinishedSynthesis::Outcome outcome, std::vector<gfx::Image> levels, std::string error,
            std::string scaled = {}) {
  g_Newest.running = false;
  g_Newest.finished = FinishedSynthesis{g_Newest.path, g_Newest.task == WorkerTask::kGivenFile, outcome,
                                        std::move(levels), std::move(error), std::move(scaled)};
}

// A set the worker made or found: its kinds and the second set beside the levels.
void FinishWithSets(FinishedSynthesis::Outcome outcome, WorkerAnswer& answer) {
  Finish(outcome, std::move(answer.levels), {}, answer.scaled);
  FinishedSynthesis& finished = *g_Newest.finished;
  finished.tiling = answer.tiling;
  finished.compareLevels = std::move(answer.compareLevels);
  finished.compareTiling = answer.compareTiling;
  finished.compareError = std::move(answer.compareError);
}

// A failure of the newest work, as the worker would have answered it.
void Fail(const std::string& reason) {
  StopSynthesisWorker(g_Newest.id);
  Finish(g_Newest.task == WorkerTask::kGivenFile ? FinishedSynthesis::Outcome::kUnreadable
                                                 : FinishedSynthesis::Outcome::kNotMade,
         {}, reason);
}

}  // namespace

// Called by the page's JavaScript with an answer of worker `id`, in memory the callee frees.
extern "C" EMSCRIPTEN_KEEPALIVE void SynthesisWorkerAnswered(int id, unsigned char* bytes, int size) {
  WorkerAnswer answer;
  const bool whole = size >= 0 && DecodeWorkerAnswer(bytes, std::size_t(size), &answer);
  std::free(bytes);
  if (id != g_Newest.id || !g_Newest.running) return;
  if (!whole) return Fail("the page's worker that makes tiles answered something unreadable");
  using Outcome = FinishedSynthesis::Outcome;
  switch (answer.kind) {
    case WorkerAnswerKind::kMaking: g_Newest.making = true; return;
    case WorkerAnswerKind::kTileSet: return FinishWithSets(Outcome::kTileSet, answer);
    case WorkerAnswerKind::kMade: return FinishWithSets(Outcome::kMade, answer);
    case WorkerAnswerKind::kUnusable: return Finish(Outcome::kUnreadable, {}, answer.reason, answer.scaled);
    case WorkerAnswerKind::kNotMade: return Finish(Outcome::kNotMade, {}, answer.reason, answer.scaled);
  }
}

// Called by the page's JavaScript when worker `id` could not start or was lost; `why` (may be
// null) is freed by the callee.
extern "C" EMSCRIPTEN_KEEPALIVE void SynthesisWorkerLost(int id, char* why) {
  const std::string reason = why ? why : "";
  std::free(why);
  if (id != g_Newest.id || !g_Newest.running) return;
  Fail("the page's worker that makes tiles was lost" + (reason.empty() ? std::string() : " (" + reason + ")"));
}

void StartWorkerTask(const std::string& path, WorkerTask task, WorkerKinds kinds) {
  StopWorkerTask();
  g_Newest = Newest{g_Newest.id + 1, path, task, true};
  std::vector<unsigned char> file;
  std::string error;
  if (gfx::Failed(gfx::ReadRegularFile(path, gfx::kMaxImageFileBytes, &file, &error)))
    return Fail(error.empty() ? "it cannot be read" : error);
  const std::vector<unsigned char> request = EncodeWorkerRequest(task, file, kinds);
  file = {};
  StartSynthesisWorker(g_Newest.id, request.data(), int(request.size()));
}

std::optional<std::string> TakeWorkerStarted() {
  if (!std::exchange(g_Newest.making, false)) return std::nullopt;
  return g_Newest.path;
}

std::optional<FinishedSynthesis> TakeWorkerFinished() { return std::exchange(g_Newest.finished, std::nullopt); }

bool IsWorkerTaskRunning() { return g_Newest.running; }

void StopWorkerTask() {
  if (g_Newest.id) StopSynthesisWorker(g_Newest.id);
  g_Newest.running = g_Newest.making = false;
  g_Newest.finished.reset();
}
