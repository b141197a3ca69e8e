// log2f lane by lane for the filtered reads' level of detail, bit for bit what the C library's
// std::log2(float) gives: GNU libc's own algorithm (a 16-entry table of 1/c and log2(c), a cubic
// in double, rounded once to float) over double lanes, in the library's order of operations.
// Lanes the table does not cover (zero, subnormal, negative, infinite, NaN) and targets without
// double lanes take the library's call; tests/log2_lanes_test.cpp holds every float to it.
// A per-target Highway header, included after hwy/highway.h.

// Per-target include guard, toggled by foreach_target.h for each target.
#if defined(SRC_PROGRAMS_LOG2_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SRC_PROGRAMS_LOG2_LANES_INL_H_
#undef SRC_PROGRAMS_LOG2_LANES_INL_H_
#else
#define SRC_PROGRAMS_LOG2_LANES_INL_H_
#endif

#include <hwy/highway.h>
#include <cmath>
#include <cstdint>
#include <cstring>

// The table and cubic are GNU libc's (2.28 and later, x86-64); elsewhere every lane calls the library.
#undef WANGTILES_LOG2_IN_LANES
#if defined(__GLIBC__) && HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
#define WANGTILES_LOG2_IN_LANES 1
#else
#define WANGTILES_LOG2_IN_LANES 0
#endif

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Each lane's std::log2, one call a lane.
template <class D>
HWY_INLINE hn::Vec<D> Log2ByCalls(D d, hn::Vec<D> x) {
  HWY_ALIGN float lanes[hn::MaxLanes(d)];
  hn::Store(x, d, lanes);
  for (std::size_t j = 0; j < hn::Lanes(d); ++j) lanes[j] = std::log2(lanes[j]);
  return hn::Load(d, lanes);
}

#if WANGTILES_LOG2_IN_LANES

// x = 2^k z with z in [0x3f330000, 2 * 0x3f330000) as bits; the table's entry i, from z's top
// mantissa bits, holds 1 / c for a c near z and log2(c).
HWY_ALIGN constexpr double kLog2InverseC[16] = {
    0x1.661ec79f8f3bep+0, 0x1.571ed4aaf883dp+0, 0x1.49539f0f010b0p+0, 0x1.3c995b0b80385p+0,
    0x1.30d190c8864a5p+0, 0x1.25e227b0b8ea0p+0, 0x1.1bb4a4a1a343fp+0, 0x1.12358f08ae5bap+0,
    0x1.0953f419900a7p+0, 0x1.0000000000000p+0, 0x1.e608cfd9a47acp-1, 0x1.ca4b31f026aa0p-1,
    0x1.b2036576afce6p-1, 0x1.9c2d163a1aa2dp-1, 0x1.886e6037841edp-1, 0x1.767dcf5534862p-1};
HWY_ALIGN constexpr double kLog2OfC[16] = {
    -0x1.efec65b963019p-2, -0x1.b0b6832d4fca4p-2, -0x1.7418b0a1fb77bp-2, -0x1.39de91a6dcf7bp-2,
    -0x1.01d9bf3f2b631p-2, -0x1.97c1d1b3b7af0p-3, -0x1.2f9e393af3c9fp-3, -0x1.960cbbf788d5cp-4,
    -0x1.a6f9db6475fcep-5, 0x0.0p+0,               0x1.338ca9f24f53dp-4,  0x1.476a9543891bap-3,
    0x1.e840b4ac4e4d2p-3,  0x1.40645f0c6651cp-2,  0x1.88e9c2c1b9ff8p-2,  0x1.ce0a44eb17bccp-2};
// log1p(r) / ln 2 ~ a0 r^4 + a1 r^3 + a2 r^2 + a3 r.
constexpr double kLog2Cubic[4] = {-0x1.712b6f70a7e4dp-2, 0x1.ecabf496832e0p-2, -0x1.715479ffae3dep-1,
                                  0x1.715475f35c8b8p+0};

// Half of the lanes in double: r = z / c - 1, log2(x) = k + log2(c) + log1p(r) / ln 2, each
// multiply-add fused as the library's build has them (tests show the unfused ones round alike).
template <class DF>
HWY_INLINE hn::Vec<DF> Log2HalfInLanes(DF df, hn::Vec<DF> z, hn::Vec<hn::RebindToSigned<DF>> entry,
                                       hn::Vec<hn::RebindToSigned<DF>> k) {
  const hn::Rebind<double, DF> dd;
  const hn::Rebind<std::int64_t, DF> di64;
  const auto index = hn::PromoteTo(di64, entry);
  const auto inverseC = hn::GatherIndex(dd, kLog2InverseC, index), log2C = hn::GatherIndex(dd, kLog2OfC, index);
  const auto r = hn::MulAdd(hn::PromoteTo(dd, z), inverseC, hn::Set(dd, -1.0));
  const auto y0 = hn::Add(hn::PromoteTo(dd, k), log2C);
  const auto r2 = hn::Mul(r, r);
  auto y = hn::MulAdd(hn::Set(dd, kLog2Cubic[1]), r, hn::Set(dd, kLog2Cubic[2]));
  y = hn::MulAdd(hn::Set(dd, kLog2Cubic[0]), r2, y);
  const auto p = hn::MulAdd(hn::Set(dd, kLog2Cubic[3]), r, y0);
  y = hn::MulAdd(y, r2, p);
  return hn::DemoteTo(df, y);
}

// The lanes in double, where every lane is a positive normal float.
template <class D>
HWY_INLINE hn::Vec<D> Log2NormalLanes(D d, hn::Vec<D> x) {
  const hn::RebindToUnsigned<D> du;
  const hn::RebindToSigned<D> di;
  const auto tmp = hn::Sub(hn::BitCast(du, x), hn::Set(du, 0x3f330000u));
  const auto entry = hn::BitCast(di, hn::And(hn::ShiftRight<19>(tmp), hn::Set(du, 15u)));
  const auto z = hn::BitCast(d, hn::Sub(hn::BitCast(du, x), hn::And(tmp, hn::Set(du, 0xff800000u))));
  const auto k = hn::ShiftRight<23>(hn::BitCast(di, tmp));
  const hn::Half<D> dh;
  const hn::Half<decltype(di)> dhi;
  const auto lower = Log2HalfInLanes(dh, hn::LowerHalf(dh, z), hn::LowerHalf(dhi, entry), hn::LowerHalf(dhi, k));
  const auto upper = Log2HalfInLanes(dh, hn::UpperHalf(dh, z), hn::UpperHalf(dhi, entry), hn::UpperHalf(dhi, k));
  return hn::Combine(d, upper, lower);
}

// Whether this process's library gives the table's results: on inputs where its rounding is not
// the nearest float, and across the table's entries and powers of two. Otherwise (another library,
// or another version of it) every lane calls the library.
template <class D>
HWY_INLINE bool LibraryLog2IsTheTables(D d) {
  static const bool same = [d] {
    constexpr float kProbes[16] = {0x1.001e16p+0f, 0x1.157658p-1f,  0x1.26b4e6p-6f, 0x1.424314p-48f,
                                   0x1.9fbf84p-72f, 0x1.d17cf6p-7f, 0x1.f6fcaap-1f, 0x1.44ad4cp-2f,
                                   1.0f,            0x1p-126f,      0x1.fffffep+127f, 3.0f,
                                   0x1.6a09e6p+0f,  1e-20f,         0.7f,           1234.5f};
    for (std::size_t at = 0; at < 16; at += hn::Lanes(d)) {
      HWY_ALIGN float in[hn::MaxLanes(d)], out[hn::MaxLanes(d)];
      for (std::size_t j = 0; j < hn::Lanes(d); ++j) in[j] = kProbes[(at + j) % 16];
      hn::Store(Log2NormalLanes(d, hn::Load(d, in)), d, out);
      for (std::size_t j = 0; j < hn::Lanes(d); ++j) {
        const float library = std::log2(in[j]);
        if (std::memcmp(&library, &out[j], sizeof library) != 0) return false;
      }
    }
    return true;
  }();
  return same;
}

#endif  // WANGTILES_LOG2_IN_LANES

// std::log2 of every lane, bit for bit.
template <class D>
HWY_INLINE hn::Vec<D> Log2Lanes(D d, hn::Vec<D> x) {
#if WANGTILES_LOG2_IN_LANES
  const hn::RebindToUnsigned<D> du;
  // Positive normal floats: bits in [0x00800000, 0x7f800000).
  const auto normal = hn::Lt(hn::Sub(hn::BitCast(du, x), hn::Set(du, 0x00800000u)), hn::Set(du, 0x7f000000u));
  if (hn::AllTrue(du, normal) && LibraryLog2IsTheTables(d)) return Log2NormalLanes(d, x);
#endif
  return Log2ByCalls(d, x);
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#endif  // SRC_PROGRAMS_LOG2_LANES_INL_H_
