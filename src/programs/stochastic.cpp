// Stochastic tiling's pixel program over spans of pixels, // compiled once per processor target by Highway's foreach_target and run on the best target the
// processor has (Highway's own dispatch).
#include "src/pixel_programs.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "stochastic.cpp"  // found through its folder (src/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "triangle_grid-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// c0.x = N, c2.x = lod bias, c3..c6 the colour matrix; s0 the Gaussian form, s1 its tables.
void StochasticPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                         const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  const std::size_t lanes = hn::Lanes(d);
  const gfx::CpuSampler &gaussian = s[0], &table = s[1];
  if (!gaussian.image || gaussian.image->empty() || !table.image || table.image->empty()) {
    for (int k = 0; k < gfx::kSpanPixels; ++k) out.r[k] = out.g[k] = out.b[k] = out.a[k] = 0.0f;
    return;
  }
  const float scale = 0.25f * c[0].x, bias = kModeLodBias + c[2].x, levels = c[6].w;
  const float tableWidth = float(table.image->width), tableHeight = float(table.image->height);
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += lanes) {
    const SpanFootprint f = FootprintSpan(ddx, ddy, k, scale, bias, gaussian);
    const V u = hn::Mul(hn::Load(d, in.varyings[0] + k), hn::Set(d, scale));
    const V v = hn::Mul(hn::Load(d, in.varyings[1] + k), hn::Set(d, scale));
    const SpanTriangle t = TriangleSpan(u, v);
    const V(&w)[3] = t.w;
    Rgba g[3];
    for (int i = 0; i < 3; ++i) {
      V ox, oy;
      CornerOffsetSpan(t.cx[i], t.cy[i], ox, oy);
      g[i] = GradReadSpan(gaussian, hn::Add(u, ox), hn::Add(v, oy), f);
    }
    // VariancePreservingBlend.
    const V deviation =
        hn::Sqrt(hn::Add(hn::Add(hn::Mul(w[0], w[0]), hn::Mul(w[1], w[1])), hn::Mul(w[2], w[2])));
    const V half = hn::Set(d, 0.5f), one = hn::Set(d, 1.0f);
    auto blend = [&](V a0, V a1, V a2) {
      const V mixed = hn::Add(hn::Add(hn::Mul(w[0], a0), hn::Mul(w[1], a1)), hn::Mul(w[2], a2));
      return hn::Add(hn::Div(hn::Sub(mixed, half), deviation), half);
    };
    const V gr = blend(g[0].r, g[1].r, g[2].r), gg = blend(g[0].g, g[1].g, g[2].g), gb = blend(g[0].b, g[1].b, g[2].b);
    // HistogramTableRead.
    HWY_ALIGN float rows[kMaxLanes];
    for (std::size_t j = 0; j < lanes; ++j) rows[j] = std::min(std::max(f.row[j], 0.0f), levels - 1.0f);
    const V tv = hn::Div(hn::Add(hn::Load(d, rows), half), hn::Set(d, tableHeight));
    auto entry = [&](V x) {
      return hn::Div(hn::Add(hn::Mul(StdMin(StdMax(x, hn::Zero(d)), one), hn::Set(d, tableWidth - 1.0f)), half),
                     hn::Set(d, tableWidth));
    };
    const V ar = gfx::HWY_NAMESPACE::UnpackSpan(d, gfx::HWY_NAMESPACE::SampleLinearSpan(d, table, entry(gr), tv)).r;
    const V ag = gfx::HWY_NAMESPACE::UnpackSpan(d, gfx::HWY_NAMESPACE::SampleLinearSpan(d, table, entry(gg), tv)).g;
    const V ab = gfx::HWY_NAMESPACE::UnpackSpan(d, gfx::HWY_NAMESPACE::SampleLinearSpan(d, table, entry(gb), tv)).b;
    // Back to red, green and blue.
    auto channel = [&](int i) {
      return hn::Add(hn::Add(hn::Add(hn::Mul(hn::Set(d, c[3][i]), ar), hn::Mul(hn::Set(d, c[4][i]), ag)),
                             hn::Mul(hn::Set(d, c[5][i]), ab)),
                     hn::Set(d, c[6][i]));
    };
    hn::Store(channel(0), d, out.r + k);
    hn::Store(channel(1), d, out.g + k);
    hn::Store(channel(2), d, out.b + k);
    hn::Store(hn::Add(hn::Add(hn::Mul(w[0], g[0].a), hn::Mul(w[1], g[1].a)), hn::Mul(w[2], g[2].a)), d, out.a + k);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace programs {
HWY_EXPORT(StochasticPixelSpan);

void StochasticPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, const glm::vec4* c,
    const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  HWY_DYNAMIC_DISPATCH(StochasticPixelSpan)(in, ddx, ddy, c, s, out);
}
}  // namespace programs
#endif  // HWY_ONCE
