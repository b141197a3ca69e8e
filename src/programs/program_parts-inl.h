// What the pixel programs of programs/ share, a vector of pixels at a time: the Wang lookup's tile
// choice (as wang_tile_choice.glsl has it) and the tile map's (tile_map_choice.glsl), the filtered modes' mip-mapped, anisotropic reads (as
// filtered_read.glsl: each lane's footprint, its trilinear probes and their mean) and the frame
// of their programs, and the triangle grid of hex and stochastic tiling (as triangle_grid.glsl).
// Included once per processor target by each program's file (program_unit.cpp.in), after
// hwy/highway.h.
#include <hwy/highway.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "gfx/cpu_sampler_span-inl.h"
#include "log2_lanes-inl.h"
#include "src/pixel_programs.h"
#include "tile_slots.h"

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

// ---- The tile choice ------------------------------------------------------------------------

// ComputeWangTileCoord lane by lane: where in the tile set the lookup reads for (u, v).
HWY_INLINE void WangTileCoordSpan(const gfx::CpuSampler& edges, hn::Vec<SpanTag> u, hn::Vec<SpanTag> v, float n,
                                  float invN, hn::Vec<SpanTag>& tileU, hn::Vec<SpanTag>& tileV) {
  const SpanTag d;
  const auto texSize = hn::Set(d, n), invTexSize = hn::Set(d, invN);
  const auto half = hn::Set(d, 0.5f), quarter = hn::Set(d, 0.25f), zero = hn::Zero(d);
  // The edge colours: west and north from the cell, east from the next cell, south from below.
  const auto east = SampleSpan(d, edges, hn::Add(u, invTexSize), v);
  const auto centre = SampleSpan(d, edges, u, v);
  const auto south = SampleSpan(d, edges, u, hn::Add(v, invTexSize));
  auto colour = [&](hn::Vec<SpanTag> x) { return hn::Ge(hn::Sub(x, half), zero); };  // EdgeColour
  const auto cw = colour(centre.r), ce = colour(east.r), cn = colour(centre.g), cs = colour(south.g);
  // kTileColumn[west][east] = {{0, 1}, {3, 2}}, kTileRow[north][south] = {{3, 0}, {2, 1}}.
  const auto column = hn::IfThenElse(cw, hn::IfThenElse(ce, hn::Set(d, 2.0f), hn::Set(d, 3.0f)),
                                     hn::IfThenElse(ce, hn::Set(d, 1.0f), zero));
  const auto row = hn::IfThenElse(cn, hn::IfThenElse(cs, hn::Set(d, 1.0f), hn::Set(d, 2.0f)),
                                  hn::IfThenElse(cs, zero, hn::Set(d, 3.0f)));
  // Where in the cell, then where in the chosen tile.
  const auto su = hn::Mul(u, texSize), sv = hn::Mul(v, texSize);
  const auto fx = hn::Sub(su, hn::Floor(su)), fy = hn::Sub(sv, hn::Floor(sv));
  tileU = hn::Add(hn::Mul(quarter, fx), hn::Mul(column, quarter));
  tileV = hn::Add(hn::Mul(quarter, fy), hn::Mul(row, quarter));
}

// ComputeTileMapCoord lane by lane: where in the tile set of a corner or three-colour set the
// lookup reads for (u, v), the tile map naming each cell's tile.
HWY_INLINE void TileMapCoordSpan(const gfx::CpuSampler& tileMap, hn::Vec<SpanTag> u, hn::Vec<SpanTag> v, float n,
                                 float invTilesPerSide, hn::Vec<SpanTag>& tileU, hn::Vec<SpanTag>& tileV) {
  const SpanTag d;
  const auto texSize = hn::Set(d, n), inv = hn::Set(d, invTilesPerSide);
  const auto byteScale = hn::Set(d, 255.0f), half = hn::Set(d, 0.5f);
  const auto tile = SampleSpan(d, tileMap, u, v);
  const auto column = hn::Floor(hn::Add(hn::Mul(tile.r, byteScale), half));
  const auto row = hn::Floor(hn::Add(hn::Mul(tile.g, byteScale), half));
  const auto su = hn::Mul(u, texSize), sv = hn::Mul(v, texSize);
  const auto fx = hn::Sub(su, hn::Floor(su)), fy = hn::Sub(sv, hn::Floor(sv));
  tileU = hn::Add(hn::Mul(inv, fx), hn::Mul(column, inv));
  tileV = hn::Add(hn::Mul(inv, fy), hn::Mul(row, inv));
}

// ---- The filtered reads ---------------------------------------------------------------------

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

// SampleTrilinear at one level for the lanes `mine`, blended towards the next level where their
// fraction is not 0.
HWY_INLINE Rgba TrilinearLevelSpan(const gfx::CpuSampler& s, V u, V v, int level, hn::Mask<SpanTag> mine, V fraction) {
  const SpanTag d;
  const int last = s.levels ? s.levelCount - 1 : 0;
  gfx::CpuSampler one = s;
  if (s.levels && s.levelCount > 0) one.image = &s.levels[std::clamp(level, 0, s.levelCount - 1)];
  const gfx::HWY_NAMESPACE::SpanRgba<SpanTag> a = gfx::HWY_NAMESPACE::SampleLinearRgbaSpan(d, one, u, v);
  if (level < last) {
    const auto blend = hn::And(mine, hn::Ne(fraction, hn::Zero(d)));
    if (!hn::AllFalse(d, blend)) {
      if (s.levels && s.levelCount > 0) one.image = &s.levels[std::clamp(level + 1, 0, s.levelCount - 1)];
      const auto b = gfx::HWY_NAMESPACE::SampleLinearRgbaSpan(d, one, u, v);
      auto mix = [&](V x, V y) { return hn::IfThenElse(blend, hn::Add(x, hn::Mul(hn::Sub(y, x), fraction)), x); };
      return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }
  }
  return {a.r, a.g, a.b, a.a};
}

// SampleTrilinear lane by lane, each lane's level held already and split into `base` and
// `fraction`: one vector read per distinct level among the lanes (most spans have one).
WANGTILES_SPAN_READ Rgba TrilinearSpan(const gfx::CpuSampler& s, V u, V v, const std::int32_t* base, const float* fraction) {
  const SpanTag d;
  const hn::RebindToSigned<SpanTag> di;
  const VI baseV = hn::LoadU(di, base);
  const V fractionV = hn::LoadU(d, fraction);
  auto mine = hn::RebindMask(d, hn::Eq(baseV, hn::Set(di, base[0])));
  if (hn::AllTrue(d, mine)) return TrilinearLevelSpan(s, u, v, base[0], mine, fractionV);
  Rgba out{hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  auto left = hn::Not(mine);  // lanes of levels not read yet
  for (int level = base[0];;) {
    const Rgba value = TrilinearLevelSpan(s, u, v, level, mine, fractionV);
    out = {hn::IfThenElse(mine, value.r, out.r), hn::IfThenElse(mine, value.g, out.g), hn::IfThenElse(mine, value.b, out.b),
           hn::IfThenElse(mine, value.a, out.a)};
    const intptr_t next = hn::FindFirstTrue(d, left);
    if (next < 0) break;
    level = base[next];
    mine = hn::And(left, hn::RebindMask(d, hn::Eq(baseV, hn::Set(di, level))));
    left = hn::AndNot(mine, left);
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
    if (hn::AllTrue(d, take)) {
      sum = {hn::Add(sum.r, t.r), hn::Add(sum.g, t.g), hn::Add(sum.b, t.b), hn::Add(sum.a, t.a)};
      continue;
    }
    sum = {hn::IfThenElse(take, hn::Add(sum.r, t.r), sum.r), hn::IfThenElse(take, hn::Add(sum.g, t.g), sum.g),
           hn::IfThenElse(take, hn::Add(sum.b, t.b), sum.b), hn::IfThenElse(take, hn::Add(sum.a, t.a), sum.a)};
  }
  if (f.mostProbes == 1) return sum;  // x / 1 is x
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
// `scale`, as filtered_read.glsl makes it, and the level held as SampleTrilinear holds it.
HWY_INLINE SpanFootprint FootprintSpan(const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, std::size_t k,
                                       float scale, float bias, const gfx::CpuSampler& s) {
  const SpanTag d;
  const hn::RebindToSigned<SpanTag> di;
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
  const V lod = hn::Add(Log2Lanes(d, footprint), hn::Set(d, bias));
  // Held to [0, last] (NaN to 0), then split into its level and the fraction towards the next.
  V held = hn::IfThenElseZero(hn::Gt(lod, hn::Zero(d)), lod);
  held = StdMin(held, hn::Set(d, float(std::max(last, 0))));
  const V level = hn::Floor(held);
  hn::Store(hn::ConvertTo(di, level), di, f.base);
  hn::Store(hn::Sub(held, level), d, f.fraction);
  const auto count = hn::ConvertTo(di, probes);  // 1 to 8
  hn::Store(hn::Add(lod, hn::GatherIndex(d, kHalfLog2, count)), d, f.row);
  f.mostProbes = hn::GetLane(hn::MaxOfLanes(di, count));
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

// The frame of a filtered mode's program: nothing where its texture has no texels; else for each
// vector of lanes the plane coordinate (u, v), the same scaled to the tile set (su, sv: `scale`
// of it per unit of the plane; FilteredProgram's one tile a cell, N / 4 for a set of 4 tiles a
// side) and the footprint of a read of `texture` there, from which `shade` makes the lanes' colours.
struct FilteredLanes {
  V u, v, su, sv;
  SpanFootprint footprint;
};

template <class Shade>
HWY_INLINE void FilteredProgramAtScale(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx,
                                       const gfx::CpuPixelSpan& ddy, const glm::vec4* c, const gfx::CpuSampler& texture,
                                       gfx::CpuSpanColour& out, float scale, const Shade& shade) {
  if (ClearWithoutTexels(texture, out)) return;
  const SpanTag d;
  const float bias = kModeLodBias + slots::kLodBias.Of(c);
  const V s4 = hn::Set(d, scale);
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    FilteredLanes lanes;
    lanes.u = hn::Load(d, in.varyings[0] + k), lanes.v = hn::Load(d, in.varyings[1] + k);
    lanes.su = hn::Mul(lanes.u, s4), lanes.sv = hn::Mul(lanes.v, s4);
    lanes.footprint = FootprintSpan(ddx, ddy, k, scale, bias, texture);
    StoreRgba(shade(lanes), out, k);
  }
}

template <class Shade>
HWY_INLINE void FilteredProgram(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                                const glm::vec4* c, const gfx::CpuSampler& texture, gfx::CpuSpanColour& out,
                                const Shade& shade) {
  FilteredProgramAtScale(in, ddx, ddy, c, texture, out, slots::kInvTilesPerSide.Of(c) * slots::kTexSize.Of(c), shade);
}

// ---- The triangle grid ----------------------------------------------------------------------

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
