// The sprite's span program, compiled once per processor target by Highway's foreach_target and
// run on the best target the processor has (Highway's dispatch).
#include "gfx/sprite_span_program.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sprite_span_program.cpp"  // found through its folder (gfx/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include "gfx/cpu_sampler_span-inl.h"

HWY_BEFORE_NAMESPACE();
namespace gfx {
namespace HWY_NAMESPACE {

void SpritePixelSpanImpl(const CpuPixelSpan& in, const CpuPixelSpan&, const CpuPixelSpan&, const glm::vec4*,
                         const CpuSampler* samplers, CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < kSpanPixels; k += hn::Lanes(d)) {
    SpanRgba<SpanTag> c = SampleSpan(d, samplers[0], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k));
    c.r = hn::Mul(c.r, hn::Load(d, in.varyings[2] + k));
    c.g = hn::Mul(c.g, hn::Load(d, in.varyings[3] + k));
    c.b = hn::Mul(c.b, hn::Load(d, in.varyings[4] + k));
    c.a = hn::Mul(c.a, hn::Load(d, in.varyings[5] + k));
    StoreSpan(d, c, out, k);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace gfx
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gfx {
HWY_EXPORT(SpritePixelSpanImpl);

void SpritePixelSpan(const CpuPixelSpan& in, const CpuPixelSpan& ddx, const CpuPixelSpan& ddy, const glm::vec4* constants,
                     const CpuSampler* samplers, CpuSpanColour& out) {
  HWY_DYNAMIC_DISPATCH(SpritePixelSpanImpl)(in, ddx, ddy, constants, samplers, out);
}
}  // namespace gfx
#endif  // HWY_ONCE
