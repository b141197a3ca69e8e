// For tests of the vectorised code: runs a check once on every processor target it is compiled for
// and this machine runs, each chosen through Highway's own test hook, then gives the choice back
// to Highway. A build with one target (WebAssembly's) runs the check once.
#pragma once
#include <gtest/gtest.h>

#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdint>
#include <functional>

inline void ForEachSimdTarget(const std::function<void()>& check) {
#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
  SCOPED_TRACE(hwy::TargetName(HWY_STATIC_TARGET));
  check();
#else
  for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {  // best first
    SCOPED_TRACE(hwy::TargetName(target));
    hwy::SetSupportedTargetsForTest(target);
    check();
  }
  hwy::SetSupportedTargetsForTest(0);
#endif
}
