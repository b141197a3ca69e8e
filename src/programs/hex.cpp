// Hex tiling's pixel program over spans of pixels, // compiled once per processor target by Highway's foreach_target and run on the best target the
// processor has (Highway's own dispatch).
#include "src/pixel_programs.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "hex.cpp"  // found through its folder (src/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "triangle_grid-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// HexPixel: c0.x = N, c2.x = lod bias; s0 the tile set's chain.
void HexPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                  const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  if (ClearWithoutTexels(s[0], out)) return;
  const SpanTag d;
  const float scale = 0.25f * c[0].x, bias = kModeLodBias + c[2].x;
  const V s4 = hn::Set(d, scale);
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    const SpanFootprint f = FootprintSpan(ddx, ddy, k, scale, bias, s[0]);
    const V u = hn::Mul(hn::Load(d, in.varyings[0] + k), s4), v = hn::Mul(hn::Load(d, in.varyings[1] + k), s4);
    const SpanTriangle t = TriangleSpan(u, v);
    Rgba read[3];
    V weight[3];
    for (int i = 0; i < 3; ++i) {
      V ox, oy;
      CornerOffsetSpan(t.cx[i], t.cy[i], ox, oy);
      read[i] = GradReadSpan(s[0], hn::Add(u, ox), hn::Add(v, oy), f);
      // (0.4 + 0.6 luminance) w^7, w^7 as ((w^2 w^2) w^2) w.
      const V luminance = hn::Add(hn::Add(hn::Mul(read[i].r, hn::Set(d, 0.299f)), hn::Mul(read[i].g, hn::Set(d, 0.587f))),
                                  hn::Mul(read[i].b, hn::Set(d, 0.114f)));
      const V w2 = hn::Mul(t.w[i], t.w[i]);
      weight[i] = hn::Mul(hn::Add(hn::Set(d, 0.4f), hn::Mul(hn::Set(d, 0.6f), luminance)),
                          hn::Mul(hn::Mul(hn::Mul(w2, w2), w2), t.w[i]));
    }
    const V sum = hn::Add(hn::Add(weight[0], weight[1]), weight[2]);
    for (V& w : weight) w = hn::Div(w, sum);
    auto blend = [&](V a0, V a1, V a2) {
      return hn::Add(hn::Add(hn::Mul(weight[0], a0), hn::Mul(weight[1], a1)), hn::Mul(weight[2], a2));
    };
    StoreRgba({blend(read[0].r, read[1].r, read[2].r), blend(read[0].g, read[1].g, read[2].g),
               blend(read[0].b, read[1].b, read[2].b), blend(read[0].a, read[1].a, read[2].a)},
              out, k);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace programs {
HWY_EXPORT(HexPixelSpan);

void HexPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, const glm::vec4* c,
    const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  HWY_DYNAMIC_DISPATCH(HexPixelSpan)(in, ddx, ddy, c, s, out);
}
}  // namespace programs
#endif  // HWY_ONCE
