// Prints the Highway targets this compiler could build that this processor cannot run, as the
// number HWY_DISABLED_TARGETS takes (cmake/highway_targets.cmake).
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdio>

int main() {
  const long long fallbacks = HWY_SCALAR | HWY_EMU128;
  std::printf("%lld", static_cast<long long>(HWY_ATTAINABLE_TARGETS & ~hwy::SupportedTargets() & ~fallbacks));
  return 0;
}
