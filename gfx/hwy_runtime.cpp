// Highway's run-time target choice, with libhwy loaded only when a vectorised program is first
// dispatched: the library measures its timer as it loads (milliseconds), which every start of
// the program would pay though only the reference device dispatches. Without the library the
// dispatch stays on the baseline target, which is always compiled in.
#include <dlfcn.h>

#include <cstdint>
#include <mutex>
#include <hwy/targets.h>

namespace {

struct HwyLibrary {
  std::int64_t (*supportedTargets)() = nullptr;
  hwy::ChosenTarget& (*chosenTarget)() = nullptr;
};

const HwyLibrary& Library() {
  static const HwyLibrary library = [] {
    HwyLibrary found;
    if (void* handle = dlopen("libhwy.so.1", RTLD_NOW | RTLD_LOCAL)) {
      found.supportedTargets =
          reinterpret_cast<std::int64_t (*)()>(dlvsym(handle, "_ZN3hwy16SupportedTargetsEv", "HWY_0"));
      found.chosenTarget =
          reinterpret_cast<hwy::ChosenTarget& (*)()>(dlvsym(handle, "_ZN3hwy15GetChosenTargetEv", "HWY_0"));
      if (!found.supportedTargets || !found.chosenTarget) found = HwyLibrary{};
    }
    return found;
  }();
  return library;
}

}  // namespace

namespace hwy {

std::int64_t SupportedTargets() {
  const HwyLibrary& library = Library();
  return library.supportedTargets ? library.supportedTargets() : HWY_STATIC_TARGET;
}

ChosenTarget& GetChosenTarget() {
  const HwyLibrary& library = Library();
  if (library.chosenTarget) return library.chosenTarget();
  static ChosenTarget baseline;
  return baseline;
}

}  // namespace hwy
