// The choice of processor target for the vectorised span code (simd_target.h). A target runs when
// the processor has every instruction set its code is compiled with (Highway's HWY_TARGET_STR for
// it) and the operating system saves the registers it uses: the CPU feature test behind GCC's and
// clang's __builtin_cpu_supports (libgcc, compiler-rt) counts "avx" and "avx2", which every target
// from AVX2 up requires, only when XCR0 enables the YMM state, and AVX-512 only when it enables the
// opmask and ZMM states.
#include "gfx/simd_target.h"

#include <hwy/detect_targets.h>
#include <hwy/highway.h>  // its version
#include <hwy/targets.h>  // TargetName only, which is inline: nothing of Highway's library is used

#include <algorithm>
#include <atomic>
#include <cassert>
#if HWY_ARCH_X86
#include <cpuid.h>
#endif

// The instruction sets each target's checks below ask for are those Highway 1.0.3 compiles the
// target with (HWY_TARGET_STR in hwy/ops/set_macros-inl.h). Another version may add one, and a
// processor without it would then be given code it cannot run: the build stops until the lists
// are compared again and this version moved on.
static_assert(HWY_MAJOR == 1 && HWY_MINOR == 0 && HWY_PATCH == 3,
              "Highway is not 1.0.3: compare each target's HWY_TARGET_STR with the checks of gfx/simd_target.cpp");

namespace gfx {
namespace {

constexpr std::int64_t kHighwayTarget[kSimdTargetCount] = {HWY_AVX3_DL, HWY_AVX3, HWY_AVX2,
                                                           HWY_SSE4,    HWY_SSSE3, HWY_STATIC_TARGET};

#if HWY_ARCH_X86
// Every x86 target Highway may compile in has a slot: a new one would have to be added here.
static_assert((HWY_TARGETS & ~(HWY_AVX3_DL | HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_SSSE3 | HWY_EMU128 | HWY_SCALAR)) == 0,
              "Highway compiles a processor target that SimdTarget has no slot for");

// The features clang's CPU test does not name are read from CPUID, each asked together with one
// it does name that covers the operating system's register state.
// F16C: leaf 1, ECX bit 29; its instructions use the YMM state, which "avx" checks.
bool CpuHasF16c() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx >> 29 & 1u) != 0;
}

// A bit of leaf 7's ECX (subleaf 0) or EAX (subleaf 1).
bool CpuidLeaf7(unsigned subleaf, unsigned bit) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid_count(7, subleaf, &eax, &ebx, &ecx, &edx)) return false;
  return ((subleaf == 0 ? ecx : eax) >> bit & 1u) != 0;
}

// Each target needs what the one below it needs, plus the instruction sets its HWY_TARGET_STR
// adds (hwy/ops/set_macros-inl.h).
bool Ssse3Runs() { return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3"); }

bool Sse4Runs() {
  return Ssse3Runs() && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2")
#ifndef HWY_DISABLE_PCLMUL_AES
         && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes")
#endif
      ;
}

bool Avx2Runs() {
  return Sse4Runs() && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2")
#ifndef HWY_DISABLE_BMI2_FMA
         && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma")
#endif
#ifndef HWY_DISABLE_F16C
         && CpuHasF16c()
#endif
      ;
}

bool Avx3Runs() {
  return Avx2Runs() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}

// VAES (leaf 7 ECX bit 9) and AVX-VNNI (leaf 7.1 EAX bit 4) by CPUID: the register state they
// need is checked with AVX-512's above.
bool Avx3DlRuns() {
  return Avx3Runs() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512vbmi2") && CpuidLeaf7(0, 9) && CpuidLeaf7(1, 4) &&
         __builtin_cpu_supports("avx512bitalg") && __builtin_cpu_supports("avx512vpopcntdq");
}
#endif  // HWY_ARCH_X86

std::vector<SimdTarget> FindRunnableTargets() {
  std::vector<SimdTarget> runnable;
  for (std::size_t slot = 0; slot + 1 < kSimdTargetCount; ++slot) {
    const auto target = static_cast<SimdTarget>(slot);
    const std::int64_t bit = kHighwayTarget[slot];
    if ((HWY_TARGETS & bit) == 0) continue;  // not compiled
    if (bit == HWY_STATIC_TARGET) {          // assumed by the compiler: the last one needed
      runnable.push_back(target);
      return runnable;
    }
    if (ProcessorRunsSimdTarget(target)) runnable.push_back(target);
  }
  runnable.push_back(SimdTarget::Baseline);
  return runnable;
}

// The target span functions run, or -1 before the first asks; a forced one replaces it.
std::atomic<int> chosenTarget{-1};

int ChooseTarget() {
  const int best = static_cast<int>(RunnableSimdTargets().front());
  chosenTarget.store(best, std::memory_order_relaxed);
  return best;
}

}  // namespace

const char* SimdTargetName(SimdTarget target) {
  return hwy::TargetName(kHighwayTarget[static_cast<std::size_t>(target)]);
}

bool ProcessorRunsSimdTarget(SimdTarget target) {
#if HWY_ARCH_X86
  __builtin_cpu_init();  // for a call before the constructor of the compiler's feature test has run
  switch (target) {
    case SimdTarget::Avx3Dl: return Avx3DlRuns();
    case SimdTarget::Avx3: return Avx3Runs();
    case SimdTarget::Avx2: return Avx2Runs();
    case SimdTarget::Sse4: return Sse4Runs();
    case SimdTarget::Ssse3: return Ssse3Runs();
    case SimdTarget::Baseline: return true;
  }
  return false;
#else
  return target == SimdTarget::Baseline;  // elsewhere only the target the compiler assumes
#endif
}

const std::vector<SimdTarget>& RunnableSimdTargets() {
  static const std::vector<SimdTarget> runnable = FindRunnableTargets();
  return runnable;
}

SimdTarget ChosenSimdTarget() {
  const int chosen = chosenTarget.load(std::memory_order_relaxed);
  return static_cast<SimdTarget>(chosen >= 0 ? chosen : ChooseTarget());
}

void ForceSimdTargetForTest(std::optional<SimdTarget> target) {
  if (!target) {
    ChooseTarget();
    return;
  }
  [[maybe_unused]] const auto& runnable = RunnableSimdTargets();
  assert(std::find(runnable.begin(), runnable.end(), *target) != runnable.end() &&
         "ForceSimdTargetForTest: the target is not compiled in or this processor cannot run it");
  chosenTarget.store(static_cast<int>(*target), std::memory_order_relaxed);
}

}  // namespace gfx
