// Texture reads for a vector of pixels at once: CpuSampler's point and bilinear reads
// (cpu_sampler.h, the readable form) over vectors of coordinates with Google Highway, giving
// exactly its bytes lane by lane. A per-target Highway header: include it from a file compiled
// once per target (hwy/foreach_target.h), after hwy/highway.h. It reads level 0 only.

// Per-target include guard, toggled by foreach_target.h for each target.
#if defined(GFX_CPU_SAMPLER_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef GFX_CPU_SAMPLER_SPAN_INL_H_
#undef GFX_CPU_SAMPLER_SPAN_INL_H_
#else
#define GFX_CPU_SAMPLER_SPAN_INL_H_
#endif

#include <hwy/highway.h>
#include "image/cpu_sampler.h"
#include "gfx/cpu_span.h"

HWY_BEFORE_NAMESPACE();
namespace gfx {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The tag span programs work with: float lanes, at most a span's worth.
using SpanTag = hn::CappedTag<float, kSpanPixels>;

// A vector of colours as floats in [0, 1] (UnpackTexel lane by lane).
template <class D>
struct SpanRgba {
  hn::Vec<D> r, g, b, a;
};

// CpuSampler::FloorToInt lane by lane: NaN reads as 0, far-off values are held to +-2^30.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToSigned<D>> FloorToIntSpan(D d, hn::Vec<D> f) {
  const hn::RebindToSigned<D> di;
  const auto limit = hn::Set(d, 1073741824.0f), lowest = hn::Neg(limit);
  if (hn::AllTrue(d, hn::Lt(hn::Abs(f), limit))) return hn::ConvertTo(di, hn::Floor(f));  // the usual case
  auto held = hn::IfThenElse(hn::Gt(f, lowest), f, lowest);  // NaN goes low here ...
  held = hn::IfThenElse(hn::Lt(held, limit), hn::Floor(held), limit);
  held = hn::IfThenZeroElse(hn::IsNaN(f), held);               // ... and to 0 here
  return hn::ConvertTo(di, held);
}

// CpuSampler::Address lane by lane.
template <class DI>
HWY_INLINE hn::Vec<DI> AddressSpan(DI di, hn::Vec<DI> i, int size, AddressMode mode) {
  if (mode == AddressMode::Clamp) return hn::Min(hn::Max(i, hn::Zero(di)), hn::Set(di, size - 1));
  if ((size & (size - 1)) == 0) return hn::And(i, hn::Set(di, size - 1));
  // Other sizes wrap by a remainder, which has no integer vector form. Within 2^22 texels of 0,
  // the quotient by single-precision division is off by at most one, which one addition or
  // subtraction of the size mends: the remainder comes out exact. Farther indices lane by lane.
  const auto sizeV = hn::Set(di, size), far = hn::Set(di, 1 << 22);
  if (hn::AllTrue(di, hn::And(hn::Lt(i, far), hn::Gt(i, hn::Neg(far))))) {
    const hn::Rebind<float, DI> df;
    const auto quotient = hn::ConvertTo(di, hn::Floor(hn::Mul(hn::ConvertTo(df, i), hn::Set(df, 1.0f / float(size)))));
    const auto rest = hn::Sub(i, hn::Mul(quotient, sizeV));
    const auto up = hn::IfThenElse(hn::Lt(rest, hn::Zero(di)), hn::Add(rest, sizeV), rest);
    return hn::IfThenElse(hn::Lt(up, sizeV), up, hn::Sub(up, sizeV));
  }
  HWY_ALIGN std::int32_t lanes[hn::MaxLanes(di)];
  hn::Store(i, di, lanes);
  for (std::size_t k = 0; k < hn::Lanes(di); ++k) lanes[k] = CpuSampler::Address(lanes[k], size, mode);
  return hn::Load(di, lanes);
}

// CpuSampler::Fetch lane by lane: the texels at (x, y), addressed.
template <class DI>
HWY_INLINE hn::Vec<hn::RebindToUnsigned<DI>> FetchSpan(DI di, const CpuSampler& s, hn::Vec<DI> x, hn::Vec<DI> y) {
  const Image& image = *s.image;
  x = AddressSpan(di, x, image.width, s.state.addressU);
  y = AddressSpan(di, y, image.height, s.state.addressV);
  const hn::RebindToUnsigned<DI> du;
  const auto index = hn::Add(hn::Mul(y, hn::Set(di, image.width)), x);
  // Lanes that all read one texel (a span inside one cell of a small map, or one texel of a
  // magnified texture) take it with one load.
  const std::int32_t first = hn::GetLane(index);
  if (hn::AllTrue(di, hn::Eq(index, hn::Set(di, first)))) return hn::Set(du, image.texels[std::size_t(first)]);
  return hn::GatherIndex(du, image.texels.data(), index);
}

// The four texels of a bilinear read, CpuSampler::Fetch at (x0, y0), (x1, y0), (x0, y1) and
// (x1, y1) with x1 = x0 + 1: where the two texels of a row lie side by side in memory (all but
// the lanes an address wraps or clamps between them), each row's pair comes in one 64-bit read,
// which halves the gathered elements; the other lanes fetch texel by texel.
template <class DI>
HWY_INLINE void FetchQuadSpan(DI di, const CpuSampler& s, hn::Vec<DI> x0, hn::Vec<DI> x1, hn::Vec<DI> y0,
                              hn::Vec<DI> y1, hn::Vec<hn::RebindToUnsigned<DI>>& t00,
                              hn::Vec<hn::RebindToUnsigned<DI>>& t10, hn::Vec<hn::RebindToUnsigned<DI>>& t01,
                              hn::Vec<hn::RebindToUnsigned<DI>>& t11) {
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
  t00 = FetchSpan(di, s, x0, y0), t10 = FetchSpan(di, s, x1, y0);
  t01 = FetchSpan(di, s, x0, y1), t11 = FetchSpan(di, s, x1, y1);
#else
  const Image& image = *s.image;
  if (image.width < 2) {
    t00 = FetchSpan(di, s, x0, y0), t10 = FetchSpan(di, s, x1, y0);
    t01 = FetchSpan(di, s, x0, y1), t11 = FetchSpan(di, s, x1, y1);
    return;
  }
  const hn::RebindToUnsigned<DI> du;
  const auto left = AddressSpan(di, x0, image.width, s.state.addressU);
  const auto right = AddressSpan(di, x1, image.width, s.state.addressU);
  const auto widthV = hn::Set(di, image.width);
  const auto row0 = hn::Mul(AddressSpan(di, y0, image.height, s.state.addressV), widthV);
  const auto row1 = hn::Mul(AddressSpan(di, y1, image.height, s.state.addressV), widthV);
  // The pair from the left texel, held inside its row (a lane whose pair is not side by side
  // reads a pair of its row that it does not use).
  const auto first = hn::Min(left, hn::Set(di, image.width - 2));
  const hn::Half<DI> dh;
  const hn::Rebind<std::int64_t, decltype(dh)> d64i;
  const hn::Rebind<std::uint64_t, decltype(dh)> d64;
  const auto* base = reinterpret_cast<const std::uint64_t*>(image.texels.data());
  // Byte offsets of the pairs: a pair starts at any texel, so they are read as unaligned bytes.
  auto pairs = [&](hn::Vec<DI> rowStart, hn::Vec<hn::RebindToUnsigned<DI>>& a, hn::Vec<hn::RebindToUnsigned<DI>>& b) {
    const auto at = hn::ShiftLeft<2>(hn::Add(rowStart, first));
    const auto lower = hn::GatherOffset(d64, base, hn::PromoteTo(d64i, hn::LowerHalf(dh, at)));
    const auto upper = hn::GatherOffset(d64, base, hn::PromoteTo(d64i, hn::UpperHalf(dh, at)));
    a = hn::ConcatEven(du, hn::BitCast(du, upper), hn::BitCast(du, lower));  // the lower address
    b = hn::ConcatOdd(du, hn::BitCast(du, upper), hn::BitCast(du, lower));
  };
  pairs(row0, t00, t10);
  pairs(row1, t01, t11);
  const auto sideBySide = hn::RebindMask(du, hn::Eq(right, hn::Add(left, hn::Set(di, 1))));
  if (!hn::AllTrue(du, sideBySide)) {
    t00 = hn::IfThenElse(sideBySide, t00, FetchSpan(di, s, x0, y0));
    t10 = hn::IfThenElse(sideBySide, t10, FetchSpan(di, s, x1, y0));
    t01 = hn::IfThenElse(sideBySide, t01, FetchSpan(di, s, x0, y1));
    t11 = hn::IfThenElse(sideBySide, t11, FetchSpan(di, s, x1, y1));
  }
#endif
}

// CpuSampler::SamplePoint, as texels.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToUnsigned<D>> SamplePointSpan(D d, const CpuSampler& s, hn::Vec<D> u, hn::Vec<D> v) {
  const hn::RebindToSigned<D> di;
  const auto x = FloorToIntSpan(d, hn::Mul(u, hn::Set(d, float(s.image->width))));
  const auto y = FloorToIntSpan(d, hn::Mul(v, hn::Set(d, float(s.image->height))));
  return FetchSpan(di, s, x, y);
}

// CpuSampler::SampleLinearTexel's blend of four texels, two channels at a time: red and blue
// (and green and alpha) side by side in 16-bit fields, whose blends along a row (at most
// 255 * 256) never carry into each other; the blend between rows (24 bits) a channel at a time.
// Each channel comes out as an integer in [0, 255].
template <class DU>
struct SpanChannels {
  hn::Vec<DU> r, g, b, a;
};
template <class DU>
HWY_INLINE SpanChannels<DU> BlendChannels(DU du, hn::Vec<DU> t00, hn::Vec<DU> t10, hn::Vec<DU> t01, hn::Vec<DU> t11,
                                          hn::Vec<DU> wx, hn::Vec<DU> wy) {
  const auto fields = hn::Set(du, 0x00FF00FFu), low = hn::Set(du, 0xFFFFu);
  const auto one = hn::Set(du, std::uint32_t(CpuSampler::kWeightOne));
  const auto wx0 = hn::Sub(one, wx), wy0 = hn::Sub(one, wy);
  auto alongRow = [&](hn::Vec<DU> left, hn::Vec<DU> right) { return hn::Add(hn::Mul(left, wx0), hn::Mul(right, wx)); };
  const auto topRedBlue = alongRow(hn::And(t00, fields), hn::And(t10, fields));
  const auto bottomRedBlue = alongRow(hn::And(t01, fields), hn::And(t11, fields));
  const auto topGreenAlpha = alongRow(hn::And(hn::ShiftRight<8>(t00), fields), hn::And(hn::ShiftRight<8>(t10), fields));
  const auto bottomGreenAlpha =
      alongRow(hn::And(hn::ShiftRight<8>(t01), fields), hn::And(hn::ShiftRight<8>(t11), fields));
  constexpr int kFraction = 2 * CpuSampler::kWeightBits;
  const auto half = hn::Set(du, 1u << (kFraction - 1));
  auto betweenRows = [&](hn::Vec<DU> top, hn::Vec<DU> bottom) {  // 16 fraction bits, rounded
    return hn::ShiftRight<kFraction>(hn::Add(hn::Add(hn::Mul(top, wy0), hn::Mul(bottom, wy)), half));
  };
  return {betweenRows(hn::ShiftRight<16>(topRedBlue), hn::ShiftRight<16>(bottomRedBlue)),
          betweenRows(hn::And(topGreenAlpha, low), hn::And(bottomGreenAlpha, low)),
          betweenRows(hn::And(topRedBlue, low), hn::And(bottomRedBlue, low)),
          betweenRows(hn::ShiftRight<16>(topGreenAlpha), hn::ShiftRight<16>(bottomGreenAlpha))};
}

// The blended channels of CpuSampler::SampleLinearTexel lane by lane.
template <class D>
HWY_INLINE SpanChannels<hn::RebindToUnsigned<D>> SampleLinearChannels(D d, const CpuSampler& s, hn::Vec<D> u,
                                                                      hn::Vec<D> v) {
  const hn::RebindToSigned<D> di;
  const hn::RebindToUnsigned<D> du;
  const auto half = hn::Set(d, 0.5f), scale = hn::Set(d, float(CpuSampler::kWeightOne));
  const auto fx = FloorToIntSpan(d, hn::Mul(hn::Sub(hn::Mul(u, hn::Set(d, float(s.image->width))), half), scale));
  const auto fy = FloorToIntSpan(d, hn::Mul(hn::Sub(hn::Mul(v, hn::Set(d, float(s.image->height))), half), scale));
  const auto x0 = hn::ShiftRight<CpuSampler::kWeightBits>(fx), y0 = hn::ShiftRight<CpuSampler::kWeightBits>(fy);
  const auto low = hn::Set(di, CpuSampler::kWeightOne - 1);
  const auto wx = hn::BitCast(du, hn::And(fx, low)), wy = hn::BitCast(du, hn::And(fy, low));
  const auto x1 = hn::Add(x0, hn::Set(di, 1)), y1 = hn::Add(y0, hn::Set(di, 1));
  hn::Vec<decltype(du)> t00, t10, t01, t11;
  FetchQuadSpan(di, s, x0, x1, y0, y1, t00, t10, t01, t11);
  return BlendChannels(du, t00, t10, t01, t11, wx, wy);
}

// A channel in [0, 255] as UnpackTexel has it, a float in [0, 1].
template <class D>
HWY_INLINE hn::Vec<D> UnpackChannel(D d, hn::Vec<hn::RebindToUnsigned<D>> channel) {
  return hn::Mul(hn::ConvertTo(d, hn::BitCast(hn::RebindToSigned<D>(), channel)), hn::Set(d, 1.0f / 255.0f));
}

// UnpackTexel lane by lane.
template <class D>
HWY_INLINE SpanRgba<D> UnpackSpan(D d, hn::Vec<hn::RebindToUnsigned<D>> t) {
  const auto mask = hn::Set(hn::RebindToUnsigned<D>(), 0xFFu);
  auto channel = [&](auto shifted) { return UnpackChannel(d, hn::And(shifted, mask)); };
  return {channel(hn::ShiftRight<16>(t)), channel(hn::ShiftRight<8>(t)), channel(t), channel(hn::ShiftRight<24>(t))};
}

// CpuSampler::SampleLinear lane by lane, as colours (UnpackTexel of SampleLinearTexel).
template <class D>
HWY_INLINE SpanRgba<D> SampleLinearRgbaSpan(D d, const CpuSampler& s, hn::Vec<D> u, hn::Vec<D> v) {
  const auto c = SampleLinearChannels(d, s, u, v);
  return {UnpackChannel(d, c.r), UnpackChannel(d, c.g), UnpackChannel(d, c.b), UnpackChannel(d, c.a)};
}

// CpuSampler::Sample lane by lane: the magnification filter's read, as colours.
template <class D>
HWY_INLINE SpanRgba<D> SampleSpan(D d, const CpuSampler& s, hn::Vec<D> u, hn::Vec<D> v) {
  if (!s.image || s.image->empty()) return {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  return s.state.magFilter == Filter::Linear ? SampleLinearRgbaSpan(d, s, u, v) : UnpackSpan(d, SamplePointSpan(d, s, u, v));
}

// Writes colours into lanes [k, k + Lanes(d)) of a span's output.
template <class D>
HWY_INLINE void StoreSpan(D d, const SpanRgba<D>& c, CpuSpanColour& out, std::size_t k) {
  hn::Store(c.r, d, out.r + k);
  hn::Store(c.g, d, out.g + k);
  hn::Store(c.b, d, out.b + k);
  hn::Store(c.a, d, out.a + k);
}

}  // namespace HWY_NAMESPACE
}  // namespace gfx
HWY_AFTER_NAMESPACE();

#endif  // GFX_CPU_SAMPLER_SPAN_INL_H_
