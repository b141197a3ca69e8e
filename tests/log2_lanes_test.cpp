// The filtered reads' level of detail takes its logarithm a vector at a time: every float it can
// meet gives the bits std::log2 gives, on every compiled processor target this machine runs, so
// that the reference device's frames do not move by a bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>
#include "src/pixel_programs.h"
#include "tests/simd_targets.h"

namespace {

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Floats [first, end) with the given stride through Log2OfFloats on threads of their own; returns
// how many differ from std::log2 and the first that does.
struct Differences {
  std::uint64_t count = 0;
  std::uint32_t first = 0;
};
Differences CompareRange(std::uint32_t first, std::uint32_t end, std::uint32_t stride) {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  constexpr std::uint32_t kChunk = 1 << 16;
  std::vector<Differences> found(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<float> in(kChunk), out(kChunk);
      for (std::uint64_t at = first + std::uint64_t(t) * kChunk * stride; at < end;
           at += std::uint64_t(threads) * kChunk * stride) {
        std::size_t n = 0;
        for (std::uint64_t u = at; u < end && n < kChunk; u += stride) in[n++] = FromBits(std::uint32_t(u));
        programs::Log2OfFloats(in.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
          if (Bits(out[i]) == Bits(std::log2(in[i]))) continue;
          if (found[t].count++ == 0) found[t].first = Bits(in[i]);
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  Differences all;
  for (const Differences& d : found) {
    if (d.count && !all.count) all.first = d.first;
    all.count += d.count;
  }
  return all;
}

TEST(Log2Lanes, EveryPositiveNormalFloatGivesTheLibrarysBits) {
  // Every one (2^31 minus the specials) in the plain build; the checked build, some ten times
  // slower, every 7th.
  const std::uint32_t stride = std::getenv("WANGTILES_SANITIZED") ? 7 : 1;
  ForEachSimdTarget([&] {
    if (!programs::Log2OfFloatsInLanes()) {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
      // Only Highway's one-lane targets call the library for every lane here.
      const std::int64_t target = hwy::SupportedTargets() & -hwy::SupportedTargets();
      EXPECT_TRUE(target == HWY_SCALAR || target == HWY_EMU128) << "the library's log2f is not the tables' here";
#endif
      return;
    }
    const Differences d = CompareRange(0x00800000u, 0x7f800000u, stride);
    EXPECT_EQ(d.count, 0u) << "first at " << FromBits(d.first) << " (0x" << std::hex << d.first << ")";
  });
}

TEST(Log2Lanes, SpecialValuesAmongNormalOnesGiveTheLibrarysBits) {
  // Each special value in every lane position of a span among normal floats: its vector takes the
  // library's calls, the others stay in lanes.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {0.0f, -0.0f, FromBits(1), FromBits(0x007fffffu), -1.0f, -FromBits(0x00800000u),
                            inf,  -inf,  nan,         -nan};
  ForEachSimdTarget([&] {
    for (float special : specials) {
      for (int lane = 0; lane < gfx::kSpanPixels; ++lane) {
        float in[gfx::kSpanPixels], out[gfx::kSpanPixels];
        for (int i = 0; i < gfx::kSpanPixels; ++i) in[i] = i == lane ? special : 0.37f * float(i + 1);
        programs::Log2OfFloats(in, out, gfx::kSpanPixels);
        for (int i = 0; i < gfx::kSpanPixels; ++i)
          EXPECT_EQ(Bits(out[i]), Bits(std::log2(in[i]))) << "lane " << i << " of " << in[i] << " beside " << special;
      }
    }
  });
}

}  // namespace
