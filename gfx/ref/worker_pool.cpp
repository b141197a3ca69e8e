// The reference device's persistent worker threads: one batch at a time, jobs handed out
// through an atomic counter, the caller working along and waiting for the last worker.
// It creates threads only in its constructor; nothing is allocated per batch.
#include "gfx/ref/worker_pool.h"

#include "gfx/thread_support.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace gfx {

WorkerPool::WorkerPool(int threads) {
  if (!kCanStartThreads) return;  // the caller does every job
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

int WorkerPool::AvailableCores() {
  if (!kCanStartThreads) return 1;
#if defined(__linux__)  // the cores this process may run on, which a task set narrows
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  int cores = int(std::thread::hardware_concurrency());
  return cores > 0 ? cores : 1;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Work() {
  for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_;
       i = next_.fetch_add(1, std::memory_order_relaxed))
    fn_(context_, i);
}

void WorkerPool::Run(int count, JobFn fn, void* context) {
  if (count <= 0) return;
  if (workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) fn(context, i);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    fn_ = fn;
    context_ = context;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    busy_ = int(workers_.size());
    ++batch_;
  }
  wake_.notify_all();
  Work();
  // Every worker leaves the batch before the next one can start, so none misses a batch.
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::WorkerLoop() {
  std::uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || batch_ != seen; });
    if (stop_) return;
    seen = batch_;
    lock.unlock();
    Work();
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace gfx
