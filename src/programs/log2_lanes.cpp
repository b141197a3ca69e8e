// Log2Lanes (log2_lanes-inl.h) over an array on the best target this machine runs, for the test
// that holds every float to std::log2. Compiled once per processor target by Highway's foreach_target.
#include "src/pixel_programs.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "log2_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "log2_lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {

void Log2OfFloats(const float* in, float* out, std::size_t count) {
  const hn::CappedTag<float, gfx::kSpanPixels> d;
  std::size_t i = 0;
  for (; i + hn::Lanes(d) <= count; i += hn::Lanes(d)) hn::StoreU(Log2Lanes(d, hn::LoadU(d, in + i)), d, out + i);
  for (; i < count; ++i) out[i] = std::log2(in[i]);
}

bool Log2OfFloatsInLanes() {
#if WANGTILES_LOG2_IN_LANES
  return LibraryLog2IsTheTables(hn::CappedTag<float, gfx::kSpanPixels>());
#else
  return false;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace programs {
HWY_EXPORT(Log2OfFloats);
HWY_EXPORT(Log2OfFloatsInLanes);

void Log2OfFloats(const float* in, float* out, std::size_t count) { HWY_DYNAMIC_DISPATCH(Log2OfFloats)(in, out, count); }
bool Log2OfFloatsInLanes() { return HWY_DYNAMIC_DISPATCH(Log2OfFloatsInLanes)(); }
}  // namespace programs
#endif  // HWY_ONCE
