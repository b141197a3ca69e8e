// The tile-set work of a page without threads: each work (a file given to the page, or the start-up
// example) runs in a Web Worker of its own (wangtiles-synthesis.js: the program's own reading,
// judgement and synthesis, compiled apart), so the page's frames go on meanwhile. Only the
// one-thread web build has it; everywhere else the program's worker thread does this work.
#pragma once
#include <optional>
#include <string>

#include "gfx/thread_support.h"
#include "src/example_tile_set.h"
#include "src/synthesis_worker_messages.h"

inline constexpr bool kSynthesisInWebWorker = !gfx::kCanStartThreads;

// Reads the file at `path` and hands it with the task to a new worker; the file is the page's to
// remove from then on. A newer start ends the worker before it: its answers never come. A file
// that cannot be read, or a worker that cannot start, fails or answers what cannot be read, is the
// work's failure (kUnreadable or kNotMade) with the reason.
void StartWorkerTask(const std::string& path, WorkerTask task, WorkerKinds kinds = {});
// Once per work: its path, when the worker has said that it makes a set from it.
std::optional<std::string> TakeWorkerStarted();
// What the newest work came to, once, when its worker has answered (or was lost).
std::optional<FinishedSynthesis> TakeWorkerFinished();
bool IsWorkerTaskRunning();
// Ends the newest work's worker; nothing of it comes.
void StopWorkerTask();
