// The choice of processor target for the vectorised span code, held against what the kernel says
// of this processor (/proc/cpuinfo's flags, which it clears for register states it does not save):
// a target runs exactly when every instruction set its code is compiled with is there, the list of
// runnable targets is the compiled ones among them, and a test can force a target and undo it.
#include <gtest/gtest.h>

#include <hwy/detect_targets.h>
#include <hwy/targets.h>  // TargetName, inline

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include "gfx/simd_target.h"

namespace {

std::set<std::string> CpuFlags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string flag; words >> flag;) flags.insert(flag);
    return flags;
  }
  return {};
}

struct TargetCase {
  gfx::SimdTarget target;
  std::int64_t highwayBit;
  const char* name;
  // The kernel's names for the instruction sets of Highway's HWY_TARGET_STR for the target.
  std::vector<const char*> flags;
};

const std::vector<TargetCase>& TargetCases() {
  static const std::vector<TargetCase> cases = [] {
    std::vector<TargetCase> c;
    c.push_back({gfx::SimdTarget::Ssse3, HWY_SSSE3, "SSSE3", {"sse2", "ssse3"}});
    c.push_back({gfx::SimdTarget::Sse4, HWY_SSE4, "SSE4", c.back().flags});
    c.back().flags.insert(c.back().flags.end(), {"sse4_1", "sse4_2", "pclmulqdq", "aes"});
    c.push_back({gfx::SimdTarget::Avx2, HWY_AVX2, "AVX2", c.back().flags});
    c.back().flags.insert(c.back().flags.end(), {"avx", "avx2", "bmi1", "bmi2", "fma", "f16c"});
    c.push_back({gfx::SimdTarget::Avx3, HWY_AVX3, "AVX3", c.back().flags});
    c.back().flags.insert(c.back().flags.end(), {"avx512f", "avx512vl", "avx512dq", "avx512bw"});
    c.push_back({gfx::SimdTarget::Avx3Dl, HWY_AVX3_DL, "AVX3_DL", c.back().flags});
    c.back().flags.insert(c.back().flags.end(), {"vpclmulqdq", "avx512vbmi", "avx512_vbmi2", "vaes", "avx_vnni",
                                                 "avx512_bitalg", "avx512_vpopcntdq"});
    return c;
  }();
  return cases;
}

// The instruction sets of the target that the kernel does not list.
std::string MissingFlags(const TargetCase& c, const std::set<std::string>& flags) {
  std::string missing;
  for (const char* flag : c.flags)
    if (!flags.count(flag)) missing += std::string(" ") + flag;
  return missing;
}

TEST(SimdTarget, RunsATargetExactlyWhenTheProcessorHasItsInstructionSets) {
#if !HWY_ARCH_X86
  GTEST_SKIP() << "the processor's targets are told apart on x86 only";
#endif
  const std::set<std::string> flags = CpuFlags();
  ASSERT_FALSE(flags.empty()) << "no flags line in /proc/cpuinfo";
  for (const TargetCase& c : TargetCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(gfx::SimdTargetName(c.target), c.name);
    const std::string missing = MissingFlags(c, flags);
    EXPECT_EQ(gfx::ProcessorRunsSimdTarget(c.target), missing.empty()) << "missing:" << missing;
  }
  EXPECT_TRUE(gfx::ProcessorRunsSimdTarget(gfx::SimdTarget::Baseline));
}

TEST(SimdTarget, RunnableTargetsAreTheCompiledOnesTheProcessorRunsBestFirst) {
#if !HWY_ARCH_X86
  GTEST_SKIP() << "the processor's targets are told apart on x86 only";
#endif
  // Compiled: what HWY_TARGETS names here, with the span files' flags. The list ends with the
  // target the compiler assumes, named or Baseline.
  const std::set<std::string> flags = CpuFlags();
  std::vector<gfx::SimdTarget> expected;
  bool baselineNamed = false;
  for (auto c = TargetCases().rbegin(); c != TargetCases().rend(); ++c) {  // best first
    if ((HWY_TARGETS & c->highwayBit) == 0) continue;
    if (c->highwayBit == HWY_STATIC_TARGET) {
      expected.push_back(c->target);
      baselineNamed = true;
      break;
    }
    if (MissingFlags(*c, flags).empty()) expected.push_back(c->target);
  }
  if (!baselineNamed) expected.push_back(gfx::SimdTarget::Baseline);
  EXPECT_EQ(gfx::RunnableSimdTargets(), expected);
  EXPECT_EQ(gfx::SimdTargetName(gfx::SimdTarget::Baseline), std::string(hwy::TargetName(HWY_STATIC_TARGET)));
  EXPECT_EQ(gfx::ChosenSimdTarget(), expected.front());
}

TEST(SimdTarget, ATestForcesATargetAndRestoresTheChoice) {
  const gfx::SimdTarget automatic = gfx::ChosenSimdTarget();
  for (gfx::SimdTarget target : gfx::RunnableSimdTargets()) {
    gfx::ForceSimdTargetForTest(target);
    EXPECT_EQ(gfx::ChosenSimdTarget(), target) << gfx::SimdTargetName(target);
  }
  gfx::ForceSimdTargetForTest(std::nullopt);
  EXPECT_EQ(gfx::ChosenSimdTarget(), automatic);
}

}  // namespace
