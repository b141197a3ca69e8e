// The span stages, compiled once per processor target by Highway's foreach_target and run on the
// best target the processor has (Highway's dispatch). Each operation is in the order of the plain
// per-pixel stages they are held to (tests/oracles/pixel_stages.h), so the rounding is the same;
// partial spans work on copies, so no vector touches pixels past the run.
#include "gfx/ref/span_stages.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "span_stages.cpp"  // found through its folder (gfx/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <algorithm>
#include "gfx/cpu_sampler_span-inl.h"

HWY_BEFORE_NAMESPACE();
namespace gfx {
namespace HWY_NAMESPACE {

// [0, 1], NaN as 0 (the rasterizer's Saturate).
template <class D>
HWY_INLINE hn::Vec<D> SaturateSpan(D d, hn::Vec<D> c) {
  const auto zero = hn::Zero(d), one = hn::Set(d, 1.0f);
  return hn::IfThenElse(hn::Gt(c, zero), hn::IfThenElse(hn::Lt(c, one), c, one), zero);
}

// UnitToByte lane by lane, as 32-bit lanes.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToUnsigned<D>> UnitToByteSpan(D d, hn::Vec<D> c) {
  const hn::RebindToSigned<D> di;
  const auto byte = hn::Add(hn::Mul(SaturateSpan(d, c), hn::Set(d, 255.0f)), hn::Set(d, 0.5f));
  return hn::BitCast(hn::RebindToUnsigned<D>(), hn::ConvertTo(di, byte));
}

// Attribute `a` of lanes [k, k + Lanes(d)): its value at the start of each lane's run plus the
// lane's place in the run times the step.
template <class D>
HWY_INLINE hn::Vec<D> AttributeSpan(D d, std::size_t k, const float (*base)[2 + kMaxVaryings], const float* step, int a) {
  const auto lane = hn::Iota(d, float(k));
  const auto second = hn::Ge(lane, hn::Set(d, float(kAttributeRun)));
  const auto start = hn::IfThenElse(second, hn::Set(d, base[1][a]), hn::Set(d, base[0][a]));
  const auto place = hn::IfThenElse(second, hn::Sub(lane, hn::Set(d, float(kAttributeRun))), lane);
  return hn::Add(start, hn::Mul(place, hn::Set(d, step[a])));
}

void ShadeSpanImpl(const PixelPipeline& pipe, const RenderTarget& target, int x, int y, int count,
                   const float (*base)[2 + kMaxVaryings], const float* step, const float* rowStep) {
  const SpanTag d;
  const hn::RebindToSigned<SpanTag> di;
  const hn::RebindToUnsigned<SpanTag> du;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t row = std::size_t(y) * std::size_t(target.width) + std::size_t(x);
  float* depth = target.depth + row;
  std::uint32_t* colour = target.colour + row;
  HWY_ALIGN float depthCopy[kSpanPixels] = {};
  HWY_ALIGN std::uint32_t colourCopy[kSpanPixels] = {};
  const bool partial = count < kSpanPixels;
  if (partial) {
    std::copy(depth, depth + count, depthCopy);
    std::copy(colour, colour + count, colourCopy);
    depth = depthCopy;
    colour = colourCopy;
  }

  // 1. Depth, less-or-equal against the buffer, for the lanes inside the span.
  HWY_ALIGN float z[kSpanPixels];
  HWY_ALIGN std::uint32_t live[kSpanPixels];  // all ones for a lane that is drawn
  bool any = false;
  for (std::size_t k = 0; k < kSpanPixels; k += lanes) {
    const auto zk = SaturateSpan(d, AttributeSpan(d, k, base, step, 0));
    hn::Store(zk, d, z + k);
    auto drawn = hn::RebindMask(d, hn::Lt(hn::Iota(di, int(k)), hn::Set(di, count)));
    if (pipe.depthTest) drawn = hn::And(drawn, hn::Le(zk, hn::LoadU(d, depth + k)));
    any = any || !hn::AllFalse(d, drawn);
    hn::Store(hn::BitCast(du, hn::VecFromMask(d, drawn)), du, live + k);
  }
  if (!any) return;

  // 2. Perspective-correct varyings: (v / w) / (1 / w).
  CpuPixelSpan span;
  for (std::size_t k = 0; k < kSpanPixels; k += lanes) {
    const auto w = hn::Div(hn::Set(d, 1.0f), AttributeSpan(d, k, base, step, 1));
    for (int i = 0; i < pipe.varyingCount; ++i) {
      const auto overW = AttributeSpan(d, k, base, step, 2 + i);
      hn::Store(hn::Mul(overW, w), d, span.varyings[i] + k);
    }
  }

  // 3. The pixel program; for one that reads them, first the differences across each pixel's quad:
  // to the quad neighbour one pixel right or left, one row down or up.
  CpuSpanColour out;
  CpuPixelSpan ddx, ddy;
  if (pipe.differences) {
    const auto one = hn::Set(d, 1.0f), minusOne = hn::Set(d, -1.0f);
    const auto sy = hn::Set(d, (y & 1) ? -1.0f : 1.0f);
    for (std::size_t k = 0; k < kSpanPixels; k += lanes) {
      const auto odd = hn::RebindMask(d, hn::Eq(hn::And(hn::Iota(di, x + int(k)), hn::Set(di, 1)), hn::Set(di, 1)));
      const auto sx = hn::IfThenElse(odd, minusOne, one);
      auto at = [&](int i) { return AttributeSpan(d, k, base, step, 1 + i); };
      const auto at0 = at(0);
      const auto wx = hn::Div(one, hn::Add(at0, hn::Mul(sx, hn::Set(d, step[1]))));
      const auto wy = hn::Div(one, hn::Add(at0, hn::Mul(sy, hn::Set(d, rowStep[1]))));
      for (int i = 0; i < pipe.varyingCount; ++i) {
        const auto a = at(1 + i), varying = hn::Load(d, span.varyings[i] + k);
        const auto across = hn::Add(a, hn::Mul(sx, hn::Set(d, step[2 + i])));
        const auto down = hn::Add(a, hn::Mul(sy, hn::Set(d, rowStep[2 + i])));
        hn::Store(hn::Mul(hn::Sub(hn::Mul(across, wx), varying), sx), d, ddx.varyings[i] + k);
        hn::Store(hn::Mul(hn::Sub(hn::Mul(down, wy), varying), sy), d, ddy.varyings[i] + k);
      }
    }
  } else {
    for (int i = 0; i < pipe.varyingCount; ++i)
      for (std::size_t k = 0; k < kSpanPixels; k += lanes) {
        hn::Store(hn::Zero(d), d, ddx.varyings[i] + k);
        hn::Store(hn::Zero(d), d, ddy.varyings[i] + k);
      }
  }
  pipe.program(span, ddx, ddy, pipe.constants, pipe.samplers, out);

  // 4. Clamp, blend (source * alpha + destination * (1 - alpha), alpha included), write.
  for (std::size_t k = 0; k < kSpanPixels; k += lanes) {
    auto r = SaturateSpan(d, hn::Load(d, out.r + k)), g = SaturateSpan(d, hn::Load(d, out.g + k));
    auto b = SaturateSpan(d, hn::Load(d, out.b + k)), a = SaturateSpan(d, hn::Load(d, out.a + k));
    if (pipe.alphaBlend) {
      const SpanRgba<SpanTag> dst = UnpackSpan(d, hn::LoadU(du, colour + k));
      const auto keep = hn::Sub(hn::Set(d, 1.0f), a);
      r = hn::Add(hn::Mul(r, a), hn::Mul(dst.r, keep));
      g = hn::Add(hn::Mul(g, a), hn::Mul(dst.g, keep));
      b = hn::Add(hn::Mul(b, a), hn::Mul(dst.b, keep));
      a = hn::Add(hn::Mul(a, a), hn::Mul(dst.a, keep));
    }
    const auto packed = hn::Or(hn::Or(hn::ShiftLeft<24>(UnitToByteSpan(d, a)), hn::ShiftLeft<16>(UnitToByteSpan(d, r))),
                               hn::Or(hn::ShiftLeft<8>(UnitToByteSpan(d, g)), UnitToByteSpan(d, b)));
    const auto drawn = hn::MaskFromVec(hn::Load(du, live + k));
    hn::BlendedStore(packed, drawn, du, colour + k);
    if (pipe.depthTest && pipe.depthWrite) hn::BlendedStore(hn::Load(d, z + k), hn::RebindMask(d, drawn), d, depth + k);
  }
  if (partial) {
    std::copy(depthCopy, depthCopy + count, target.depth + row);
    std::copy(colourCopy, colourCopy + count, target.colour + row);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace gfx
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gfx {
HWY_EXPORT(ShadeSpanImpl);

void ShadeSpanVectorised(const PixelPipeline& pipe, const RenderTarget& target, int x, int y, int count,
                         const float (*base)[2 + kMaxVaryings], const float* step, const float* rowStep) {
  HWY_DYNAMIC_DISPATCH(ShadeSpanImpl)(pipe, target, x, y, count, base, step, rowStep);
}
}  // namespace gfx
#endif  // HWY_ONCE
