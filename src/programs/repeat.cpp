// The repeated tile set's pixel program over spans of pixels, // compiled once per processor target by Highway's foreach_target and run on the best target the
// processor has (Highway's own dispatch).
#include "src/pixel_programs.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "repeat.cpp"  // found through its folder (src/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "filtered_read-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// RepeatPixel: c0.x = N, c2.x = lod bias; s0 the tile set's chain.
void RepeatPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                     const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  if (ClearWithoutTexels(s[0], out)) return;
  const SpanTag d;
  const float scale = 0.25f * c[0].x, bias = kModeLodBias + c[2].x;
  const V s4 = hn::Set(d, scale);
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    const V u = hn::Mul(hn::Load(d, in.varyings[0] + k), s4), v = hn::Mul(hn::Load(d, in.varyings[1] + k), s4);
    StoreRgba(GradReadSpan(s[0], u, v, FootprintSpan(ddx, ddy, k, scale, bias, s[0])), out, k);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace programs {
HWY_EXPORT(RepeatPixelSpan);

void RepeatPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, const glm::vec4* c,
    const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  HWY_DYNAMIC_DISPATCH(RepeatPixelSpan)(in, ddx, ddy, c, s, out);
}
}  // namespace programs
#endif  // HWY_ONCE
