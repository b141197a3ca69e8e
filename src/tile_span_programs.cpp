// The tiling effect's pixel programs over spans, compiled once per processor target by Highway's
// foreach_target and called for the target gfx/simd_target.h chose. Each lane follows ComputeWangTileCoord and
// WangPixel (wang_lookup.h) operation for operation, so the bytes equal the scalar programs'.
#include "src/tile_span_programs.h"
#include "gfx/simd_target.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tile_span_programs.cpp"  // found through its folder (src/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "gfx/cpu_sampler_span-inl.h"

// Enables the current target's instructions for the functions that follow, and must be paired with
// HWY_AFTER_NAMESPACE below.
HWY_BEFORE_NAMESPACE();
namespace wang_span {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using gfx::HWY_NAMESPACE::SampleSpan;
using gfx::HWY_NAMESPACE::SpanTag;
using gfx::HWY_NAMESPACE::StoreSpan;

void WangPixelSpan(const gfx::CpuPixelSpan& in, const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  const gfx::CpuSampler &tiles = s[0], &edges = s[1];
  const auto texSize = hn::Set(d, c[0].x), invTexSize = hn::Set(d, c[1].x);
  const auto half = hn::Set(d, 0.5f), quarter = hn::Set(d, 0.25f), zero = hn::Zero(d);
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    const auto u = hn::Load(d, in.varyings[0] + k), v = hn::Load(d, in.varyings[1] + k);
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
    const auto tileU = hn::Add(hn::Mul(quarter, fx), hn::Mul(column, quarter));
    const auto tileV = hn::Add(hn::Mul(quarter, fy), hn::Mul(row, quarter));
    StoreSpan(d, SampleSpan(d, tiles, tileU, tileV), out, k);
  }
}

// The varyings are the texture coordinates as they stand, and the constants go unused.
void SimplePixelSpan(const gfx::CpuPixelSpan& in, const glm::vec4*, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d))
    StoreSpan(d, SampleSpan(d, s[0], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k)), out, k);
}

}  // namespace HWY_NAMESPACE
}  // namespace wang_span
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace wang_span {
constexpr auto kWangPixelSpan = GFX_SIMD_FUNCTION_TABLE(WangPixelSpan);
constexpr auto kSimplePixelSpan = GFX_SIMD_FUNCTION_TABLE(SimplePixelSpan);
}  // namespace wang_span

// The global name hides the choice of target from callers: Chosen() returns the version for the
// selected target, and the arguments pass through unchanged.
void WangPixelSpan(const gfx::CpuPixelSpan& in, const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  wang_span::kWangPixelSpan.Chosen()(in, c, s, out);
}

void SimplePixelSpan(const gfx::CpuPixelSpan& in, const glm::vec4* c, const gfx::CpuSampler* s,
                     gfx::CpuSpanColour& out) {
  wang_span::kSimplePixelSpan.Chosen()(in, c, s, out);
}
#endif  // HWY_ONCE
