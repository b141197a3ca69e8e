// The exact lookup's pixel program and the plain texture read over spans of pixels, // compiled once per processor target by Highway's foreach_target and run on the best target the
// processor has (Highway's own dispatch).
#include "src/pixel_programs.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "exact.cpp"  // found through its folder (src/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "wang_tile_choice-inl.h"

HWY_BEFORE_NAMESPACE();
namespace programs {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using gfx::HWY_NAMESPACE::SampleSpan;
using gfx::HWY_NAMESPACE::SpanTag;
using gfx::HWY_NAMESPACE::StoreSpan;

void WangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&, const glm::vec4* c,
                   const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    hn::Vec<SpanTag> tileU, tileV;
    WangTileCoordSpan(s[1], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k), c[0].x, c[1].x, tileU,
                      tileV);
    StoreSpan(d, SampleSpan(d, s[0], tileU, tileV), out, k);
  }
}

void SimplePixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&, const glm::vec4*,
                     const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d))
    StoreSpan(d, SampleSpan(d, s[0], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k)), out, k);
}

}  // namespace HWY_NAMESPACE
}  // namespace programs
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace programs {
HWY_EXPORT(WangPixelSpan);
HWY_EXPORT(SimplePixelSpan);

void WangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, const glm::vec4* c,
    const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  HWY_DYNAMIC_DISPATCH(WangPixelSpan)(in, ddx, ddy, c, s, out);
}

void SimplePixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy, const glm::vec4* c,
    const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  HWY_DYNAMIC_DISPATCH(SimplePixelSpan)(in, ddx, ddy, c, s, out);
}
}  // namespace programs
#endif  // HWY_ONCE
