// The filtered modes' mip-mapped, anisotropic reads a vector of pixels at a time: each lane's
// footprint, its trilinear probes and their mean, as filtered_read.glsl does them for the GLSL.
// A per-target Highway header: include it after hwy/highway.h from a file compiled once per target.

// Per-target include guard, toggled by foreach_target.h for each target.
#if defined(SRC_PROGRAMS_FILTERED_READ_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SRC_PROGRAMS_FILTERED_READ_INL_H_
#undef SRC_PROGRAMS_FILTERED_READ_INL_H_
#else
#define SRC_PROGRAMS_FILTERED_READ_INL_H_
#endif

#include <hwy/highway.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "gfx/cpu_sampler_span-inl.h"
#include "src/pixel_programs.h"

// The mip and anisotropic reads, inlined into every program that makes them in the optimised
// build; under AddressSanitizer clang takes minutes longer to compile the inlined copies (one per
// program and target), so the checked build calls them instead.
#ifndef WANGTILES_SPAN_READ
#if defined(__SANITIZE_ADDRESS__)
#define WANGTILES_SPAN_READ inline HWY_NOINLINE
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WANGTILES_SPAN_READ inline HWY_NOINLINE
#endif
#endif
#ifndef WANGTILES_SPAN_READ
#define WANGTILES_SPAN_READ HWY_INLINE
#endif
#endif

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using gfx::HWY_NAMESPACE::SampleSpan;
using gfx::HWY_NAMESPACE::SpanTag;
using gfx::HWY_NAMESPACE::StoreSpan;

using V = hn::Vec<SpanTag>;
using VI = hn::Vec<hn::RebindToSigned<SpanTag>>;
constexpr std::size_t kMaxLanes = hn::MaxLanes(SpanTag());

struct Rgba {
  V r, g, b, a;
};

// std::max(a, b) and std::min(a, b) as the plain per-pixel reads have them (the first argument when they
// do not compare, so NaN stays NaN).
HWY_INLINE V StdMax(V a, V b) { return hn::IfThenElse(hn::Lt(a, b), b, a); }
HWY_INLINE V StdMin(V a, V b) { return hn::IfThenElse(hn::Lt(b, a), b, a); }

// SampleTrilinear lane by lane, each lane's level held already and split into `base` and
// `fraction`: one vector read per distinct level among the lanes.
WANGTILES_SPAN_READ Rgba TrilinearSpan(const gfx::CpuSampler& s, V u, V v, const std::int32_t* base, const float* fraction) {
  const SpanTag d;
  const hn::RebindToSigned<SpanTag> di;
  const std::size_t lanes = hn::Lanes(d);
  const int last = s.levels ? s.levelCount - 1 : 0;
  const VI baseV = hn::LoadU(di, base);
  const V fractionV = hn::LoadU(d, fraction);
  Rgba out{hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  unsigned done = 0;
  for (std::size_t k = 0; k < lanes; ++k) {
    if (done >> k & 1) continue;
    const int level = base[k];
    for (std::size_t j = k; j < lanes; ++j) done |= unsigned(base[j] == level) << j;
    const auto mine = hn::RebindMask(d, hn::Eq(baseV, hn::Set(di, level)));
    gfx::CpuSampler one = s;
    if (s.levels && s.levelCount > 0) one.image = &s.levels[std::clamp(level, 0, s.levelCount - 1)];
    const gfx::HWY_NAMESPACE::SpanRgba<SpanTag> a = gfx::HWY_NAMESPACE::UnpackSpan(d, gfx::HWY_NAMESPACE::SampleLinearSpan(d, one, u, v));
    Rgba value{a.r, a.g, a.b, a.a};
    if (level < last) {
      const auto blend = hn::And(mine, hn::Ne(fractionV, hn::Zero(d)));
      if (!hn::AllFalse(d, blend)) {
        if (s.levels && s.levelCount > 0) one.image = &s.levels[std::clamp(level + 1, 0, s.levelCount - 1)];
        const auto b = gfx::HWY_NAMESPACE::UnpackSpan(d, gfx::HWY_NAMESPACE::SampleLinearSpan(d, one, u, v));
        auto mix = [&](V x, V y) { return hn::IfThenElse(blend, hn::Add(x, hn::Mul(hn::Sub(y, x), fractionV)), x); };
        value = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
      }
    }
    out = {hn::IfThenElse(mine, value.r, out.r), hn::IfThenElse(mine, value.g, out.g), hn::IfThenElse(mine, value.b, out.b),
           hn::IfThenElse(mine, value.a, out.a)};
  }
  return out;
}

// The footprint of every lane, with the level held as a trilinear read holds it.
struct SpanFootprint {
  HWY_ALIGN std::int32_t base[kMaxLanes];
  HWY_ALIGN float fraction[kMaxLanes];
  HWY_ALIGN float probes[kMaxLanes];
  HWY_ALIGN float stepX[kMaxLanes], stepY[kMaxLanes];
  HWY_ALIGN float row[kMaxLanes];  // the table's row before it is held
  int mostProbes = 1;
};

// SampleGrad lane by lane at (u, v), the footprint made already.
WANGTILES_SPAN_READ Rgba GradReadSpan(const gfx::CpuSampler& s, V u, V v, const SpanFootprint& f) {
  const SpanTag d;
  const V probes = hn::Load(d, f.probes), stepX = hn::Load(d, f.stepX), stepY = hn::Load(d, f.stepY);
  const V centre = hn::Mul(hn::Set(d, 0.5f), hn::Sub(probes, hn::Set(d, 1.0f)));
  const V firstX = hn::Sub(u, hn::Mul(stepX, centre)), firstY = hn::Sub(v, hn::Mul(stepY, centre));
  Rgba sum{hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  for (int i = 0; i < f.mostProbes; ++i) {
    const V at = hn::Set(d, float(i));
    const Rgba t = TrilinearSpan(s, hn::Add(firstX, hn::Mul(stepX, at)), hn::Add(firstY, hn::Mul(stepY, at)), f.base,
                                 f.fraction);
    const auto take = hn::Lt(at, probes);
    sum = {hn::IfThenElse(take, hn::Add(sum.r, t.r), sum.r), hn::IfThenElse(take, hn::Add(sum.g, t.g), sum.g),
           hn::IfThenElse(take, hn::Add(sum.b, t.b), sum.b), hn::IfThenElse(take, hn::Add(sum.a, t.a), sum.a)};
  }
  return {hn::Div(sum.r, probes), hn::Div(sum.g, probes), hn::Div(sum.b, probes), hn::Div(sum.a, probes)};
}

// 0.5 log2(probes) for 1 to 8 probes, made by the same library call as the plain per-pixel reads'.
const float kHalfLog2[kModeMaxAnisotropy + 1] = {0.0f,
                                                 0.5f * std::log2(1.0f),
                                                 0.5f * std::log2(2.0f),
                                                 0.5f * std::log2(3.0f),
                                                 0.5f * std::log2(4.0f),
                                                 0.5f * std::log2(5.0f),
                                                 0.5f * std::log2(6.0f),
                                                 0.5f * std::log2(7.0f),
                                                 0.5f * std::log2(8.0f)};

// The footprint of lanes [k, k + Lanes) of a read of `s` at the varyings' differences times
// `scale`, as filtered_read.glsl makes it, vector by vector but for the logarithm
// (the library's, lane by lane), and the level held as SampleTrilinear holds it.
HWY_INLINE SpanFootprint FootprintSpan(const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, std::size_t k,
                                       float scale, float bias, const gfx::CpuSampler& s) {
  const SpanTag d;
  const int last = s.levels ? s.levelCount - 1 : 0;
  SpanFootprint f;
  const V s4 = hn::Set(d, scale);
  const V dxu = hn::Mul(hn::Load(d, ddx.varyings[0] + k), s4), dxv = hn::Mul(hn::Load(d, ddx.varyings[1] + k), s4);
  const V dyu = hn::Mul(hn::Load(d, ddy.varyings[0] + k), s4), dyv = hn::Mul(hn::Load(d, ddy.varyings[1] + k), s4);
  const V width = hn::Set(d, float(s.image->width)), height = hn::Set(d, float(s.image->height));
  const V txu = hn::Mul(dxu, width), txv = hn::Mul(dxv, height), tyu = hn::Mul(dyu, width), tyv = hn::Mul(dyv, height);
  const V lx = hn::Sqrt(hn::Add(hn::Mul(txu, txu), hn::Mul(txv, txv)));
  const V ly = hn::Sqrt(hn::Add(hn::Mul(tyu, tyu), hn::Mul(tyv, tyv)));
  const auto xMajor = hn::Ge(lx, ly);
  const V major = hn::IfThenElse(xMajor, lx, ly), minor = hn::IfThenElse(xMajor, ly, lx);
  const V maxRatio = hn::Set(d, float(kModeMaxAnisotropy));
  const V footprint = StdMax(StdMax(minor, hn::Div(major, maxRatio)), hn::Set(d, 1e-20f));
  V probes = StdMin(hn::Ceil(hn::Div(major, footprint)), maxRatio);
  probes = hn::IfThenElse(hn::Ge(probes, hn::Set(d, 1.0f)), probes, hn::Set(d, 1.0f));  // an infinite gradient
  const auto anisotropic = hn::Gt(major, hn::Set(d, 1.0f));
  probes = hn::IfThenElse(anisotropic, probes, hn::Set(d, 1.0f));
  hn::Store(probes, d, f.probes);
  hn::Store(hn::IfThenElseZero(anisotropic, hn::Div(hn::IfThenElse(xMajor, dxu, dyu), probes)), d, f.stepX);
  hn::Store(hn::IfThenElseZero(anisotropic, hn::Div(hn::IfThenElse(xMajor, dxv, dyv), probes)), d, f.stepY);
  HWY_ALIGN float footprints[kMaxLanes];
  hn::Store(footprint, d, footprints);
  for (std::size_t j = 0; j < hn::Lanes(d); ++j) {
    const float lod = std::log2(footprints[j]) + bias;
    const int count = int(f.probes[j]);
    float held = lod;
    if (!(held > 0.0f)) held = 0.0f;
    held = std::min(held, float(std::max(last, 0)));
    f.base[j] = int(std::floor(held));
    f.fraction[j] = held - float(f.base[j]);
    f.row[j] = lod + kHalfLog2[count];
    f.mostProbes = std::max(f.mostProbes, count);
  }
  return f;
}

// Colours into lanes [k, k + Lanes) of a span's output.
HWY_INLINE void StoreRgba(const Rgba& c, gfx::CpuSpanColour& out, std::size_t k) {
  const SpanTag d;
  hn::Store(c.r, d, out.r + k);
  hn::Store(c.g, d, out.g + k);
  hn::Store(c.b, d, out.b + k);
  hn::Store(c.a, d, out.a + k);
}

// A span whose texture has no texels reads 0, as a mip-mapped read of nothing does.
HWY_INLINE bool ClearWithoutTexels(const gfx::CpuSampler& s, gfx::CpuSpanColour& out) {
  if (s.image && !s.image->empty()) return false;
  for (int k = 0; k < gfx::kSpanPixels; ++k) out.r[k] = out.g[k] = out.b[k] = out.a[k] = 0.0f;
  return true;
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#endif  // SRC_PROGRAMS_FILTERED_READ_INL_H_
