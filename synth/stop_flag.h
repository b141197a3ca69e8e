// The flag a caller sets from another thread to stop a long synthesis: the synthesis looks at it
// between its steps (tiles, candidate patches, lags of a measurement) and gives up, returning
// false with kStoppedError. A null flag never stops anything.
#pragma once
#include <atomic>

namespace synth {

using StopFlag = std::atomic<bool>;

inline bool StopRequested(const StopFlag* stop) { return stop && stop->load(std::memory_order_relaxed); }

inline constexpr const char* kStoppedError = "stopped";

}  // namespace synth
