// A persistent pool of worker threads for the reference device: runs a numbered batch of
// independent jobs (bands of screen rows) on the workers and the calling thread, and waits.
// Relies on std::thread and a condition variable; it does not order jobs or share results.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace gfx {

class WorkerPool {
 public:
  // `threads` counts the calling thread too: 1 runs everything on the caller, as does a build
  // without threads (gfx/thread_support.h) whatever is asked.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Threads() const { return int(workers_.size()) + 1; }

  // The cores this process may run on (its CPU affinity, as `taskset` sets it), at least 1.
  static int AvailableCores();

  // Calls job(i) once for every i in [0, count), in any order and on any thread of the pool,
  // and returns when all calls have returned.
  template <class Job>
  void ForEach(int count, Job&& job) {
    using J = std::remove_reference_t<Job>;
    Run(count, [](void* context, int i) { (*static_cast<J*>(context))(i); }, &job);
  }

 private:
  using JobFn = void (*)(void* context, int index);
  void Run(int count, JobFn fn, void* context);
  void Work();  // takes job numbers until the batch is exhausted
  void WorkerLoop();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a new batch, or stop
  std::condition_variable done_;  // the last worker left the batch
  JobFn fn_ = nullptr;
  void* context_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;                  // workers that have not yet left the current batch
  std::uint64_t batch_ = 0;
  bool stop_ = false;
};

}  // namespace gfx
