// The program of the page's synthesis worker (wangtiles-synthesis.js, built as an emscripten
// worker): a work's file put in the worker's own file system and worked on as the program's
// worker thread does it (read, judged, made into tiles), each answer posted back as bytes. It
// shares no memory with the page.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/example_tile_set.h"
#include "src/synthesis_worker_messages.h"

namespace {

constexpr char kTaskFile[] = "/task";

void Respond(const WorkerAnswer& answer, bool final) {
  std::vector<unsigned char> bytes = EncodeWorkerAnswer(answer);
  auto* data = reinterpret_cast<char*>(bytes.data());
  if (final) emscripten_worker_respond(data, int(bytes.size()));
  else emscripten_worker_respond_provisionally(data, int(bytes.size()));
}

bool WriteTaskFile(const std::vector<unsigned char>& file) {
  std::FILE* out = std::fopen(kTaskFile, "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

WorkerAnswer Answer(WorkerTask task, const std::vector<unsigned char>& file, WorkerKinds kinds) {
  WorkerAnswer answer;
  const bool given = task == WorkerTask::kGivenFile;
  if (!WriteTaskFile(file)) {
    answer.kind = given ? WorkerAnswerKind::kUnusable : WorkerAnswerKind::kNotMade;
    answer.reason = "the worker has no memory for it";
    return answer;
  }
  FinishedSynthesis finished = DoTileSetWork(kTaskFile, given, nullptr, [] {
    WorkerAnswer making;
    making.kind = WorkerAnswerKind::kMaking;
    Respond(making, false);
  }, kinds.tiling, kinds.compare);
  std::remove(kTaskFile);
  using Outcome = FinishedSynthesis::Outcome;
  switch (finished.outcome) {
    case Outcome::kTileSet: answer.kind = WorkerAnswerKind::kTileSet; break;
    case Outcome::kMade: answer.kind = WorkerAnswerKind::kMade; break;
    case Outcome::kUnreadable: answer.kind = WorkerAnswerKind::kUnusable; break;
    case Outcome::kNotMade: answer.kind = WorkerAnswerKind::kNotMade; break;
  }
  answer.levels = std::move(finished.levels);
  answer.reason = std::move(finished.error);
  answer.scaled = std::move(finished.scaled);
  answer.tiling = finished.tiling;
  answer.compareLevels = std::move(finished.compareLevels);
  answer.compareTiling = finished.compareTiling;
  answer.compareError = std::move(finished.compareError);
  return answer;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void MakeTilesInWorker(char* data, int size) {
  WorkerTask task = WorkerTask::kGivenFile;
  WorkerKinds kinds;
  std::vector<unsigned char> file;
  WorkerAnswer answer;
  if (size < 0 ||
      !DecodeWorkerRequest(reinterpret_cast<unsigned char*>(data), std::size_t(size), &task, &file, &kinds)) {
    answer.reason = "the page's request could not be read";
  } else {
    answer = Answer(task, file, kinds);
  }
  Respond(answer, true);
}
