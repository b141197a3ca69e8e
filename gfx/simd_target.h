// The processor target the reference device's vectorised span code runs on. Highway compiles each
// span file once per target (hwy/foreach_target.h, header-only); this picks, once, the best of
// those targets that the processor and its operating system support, with the compiler's CPU
// feature test, and hands out the matching function from a table. Nothing here needs Highway's
// runtime library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gfx {

// The targets span code may be compiled for, best first. Baseline is the target the compiler may
// assume on every processor the program builds for (Highway's static target when it is none of the
// others: its 128-bit emulation or scalar code); it is always compiled and always runs.
enum class SimdTarget : std::uint8_t { Avx3Dl, Avx3, Avx2, Sse4, Ssse3, Baseline };
inline constexpr std::size_t kSimdTargetCount = 6;

// Highway's name for the target ("AVX2", "EMU128", ...).
const char* SimdTargetName(SimdTarget target);

// Whether this processor has every instruction set the target's code is compiled with, and the
// operating system saves the registers they use (whether or not the target is compiled in).
bool ProcessorRunsSimdTarget(SimdTarget target);

// The compiled targets this processor and its operating system can run, best first; the last is
// the target the compiler assumes, which runs everywhere.
const std::vector<SimdTarget>& RunnableSimdTargets();

// The target span functions run: the first of RunnableSimdTargets(), unless a test forced one.
SimdTarget ChosenSimdTarget();

// For tests: span functions run `target` (one of RunnableSimdTargets()) from now on; nullopt
// restores the automatic choice. Call it only while no span code runs.
void ForceSimdTargetForTest(std::optional<SimdTarget> target);

// One function compiled once per target, one slot per SimdTarget; a slot is null where the
// target is not compiled (never the case for a runnable one). Fill it with
// GFX_SIMD_FUNCTION_TABLE.
template <class Function>
struct SimdFunctionTable {
  Function* perTarget[kSimdTargetCount];

  Function* Chosen() const { return perTarget[static_cast<std::size_t>(ChosenSimdTarget())]; }
};

}  // namespace gfx

// The table of FUNC, a function of a file compiled once per target: use it after the last
// inclusion (#if HWY_ONCE), in the namespace that holds FUNC's per-target namespaces. It names
// only Highway's header macros for each target's namespace (HWY_CHOOSE_*, null when not compiled).
#define GFX_SIMD_FUNCTION_TABLE(FUNC)                                                              \
  ::gfx::SimdFunctionTable<decltype(HWY_STATIC_DISPATCH(FUNC))> {                                  \
    {                                                                                              \
      HWY_CHOOSE_AVX3_DL(FUNC), HWY_CHOOSE_AVX3(FUNC), HWY_CHOOSE_AVX2(FUNC), HWY_CHOOSE_SSE4(FUNC), \
          HWY_CHOOSE_SSSE3(FUNC), &HWY_STATIC_DISPATCH(FUNC)                                       \
    }                                                                                              \
  }
