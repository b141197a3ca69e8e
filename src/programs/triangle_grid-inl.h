// The triangle grid of hex and stochastic tiling a vector of pixels at a time: each lane's triangle,
// its corners' random offsets and the barycentric weights, as triangle_grid.glsl has them.
// A per-target Highway header: include it after hwy/highway.h from a file compiled once per target.

// Per-target include guard, toggled by foreach_target.h for each target.
#if defined(SRC_PROGRAMS_TRIANGLE_GRID_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SRC_PROGRAMS_TRIANGLE_GRID_INL_H_
#undef SRC_PROGRAMS_TRIANGLE_GRID_INL_H_
#else
#define SRC_PROGRAMS_TRIANGLE_GRID_INL_H_
#endif

#include <hwy/highway.h>
#include "filtered_read-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using gfx::HWY_NAMESPACE::SampleSpan;
using gfx::HWY_NAMESPACE::SpanTag;
using gfx::HWY_NAMESPACE::StoreSpan;

// HexCornerOffset lane by lane.
HWY_INLINE void CornerOffsetSpan(VI x, VI y, V& ox, V& oy) {
  const SpanTag d;
  const hn::RebindToSigned<SpanTag> di;
  const hn::RebindToUnsigned<SpanTag> du;
  auto h = hn::Xor(hn::Mul(hn::BitCast(du, x), hn::Set(du, 0x8da6b343u)), hn::Mul(hn::BitCast(du, y), hn::Set(du, 0xd8163841u)));
  h = hn::Mul(hn::Xor(h, hn::ShiftRight<16>(h)), hn::Set(du, 0x7feb352du));
  h = hn::Mul(hn::Xor(h, hn::ShiftRight<15>(h)), hn::Set(du, 0x846ca68bu));
  h = hn::Xor(h, hn::ShiftRight<16>(h));
  const auto k = hn::Set(d, 1.0f / 65536.0f);
  ox = hn::Mul(hn::ConvertTo(d, hn::BitCast(di, hn::And(h, hn::Set(du, 0xffffu)))), k);
  oy = hn::Mul(hn::ConvertTo(d, hn::BitCast(di, hn::ShiftRight<16>(h))), k);
}

// TriangleAt lane by lane at (u, v).
struct SpanTriangle {
  VI cx[3], cy[3];
  V w[3];
};
HWY_INLINE SpanTriangle TriangleSpan(V u, V v) {
  const SpanTag d;
  const hn::RebindToSigned<SpanTag> di;
  const V gx = hn::Mul(u, hn::Set(d, 3.4641016f)), gy = hn::Mul(v, hn::Set(d, 3.4641016f));
  const V sx = hn::Sub(gx, hn::Mul(hn::Set(d, 0.57735027f), gy)), sy = hn::Mul(hn::Set(d, 1.15470054f), gy);
  const VI bx = gfx::HWY_NAMESPACE::FloorToIntSpan(d, sx), by = gfx::HWY_NAMESPACE::FloorToIntSpan(d, sy);
  const V fx = hn::Sub(sx, hn::Floor(sx)), fy = hn::Sub(sy, hn::Floor(sy));
  const V one = hn::Set(d, 1.0f);
  const V z = hn::Sub(hn::Sub(one, fx), fy);
  const V upper = hn::IfThenElseZero(hn::Lt(z, hn::Zero(d)), one);
  const V sign = hn::Sub(hn::Mul(hn::Set(d, 2.0f), upper), one);
  const VI up = hn::ConvertTo(di, upper), unit = hn::Set(di, 1);
  return {{hn::Add(bx, up), hn::Add(bx, up), hn::Sub(hn::Add(bx, unit), up)},
          {hn::Add(by, up), hn::Sub(hn::Add(by, unit), up), hn::Add(by, up)},
          {hn::Mul(hn::Neg(z), sign), hn::Sub(upper, hn::Mul(fy, sign)), hn::Sub(upper, hn::Mul(fx, sign))}};
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#endif  // SRC_PROGRAMS_TRIANGLE_GRID_INL_H_
