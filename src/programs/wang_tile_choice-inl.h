// The Wang lookup's tile choice a vector of pixels at a time, for the exact and the filtered lookup
// (as wang_tile_choice.glsl does it for their GLSL).
// A per-target Highway header: include it after hwy/highway.h from a file compiled once per target.

// Per-target include guard, toggled by foreach_target.h for each target.
#if defined(SRC_PROGRAMS_WANG_TILE_CHOICE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SRC_PROGRAMS_WANG_TILE_CHOICE_INL_H_
#undef SRC_PROGRAMS_WANG_TILE_CHOICE_INL_H_
#else
#define SRC_PROGRAMS_WANG_TILE_CHOICE_INL_H_
#endif

#include <hwy/highway.h>
#include "gfx/cpu_sampler_span-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using gfx::HWY_NAMESPACE::SampleSpan;
using gfx::HWY_NAMESPACE::SpanTag;
using gfx::HWY_NAMESPACE::StoreSpan;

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

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#endif  // SRC_PROGRAMS_WANG_TILE_CHOICE_INL_H_
