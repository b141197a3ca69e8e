// The plain texture read's pixel program, as simple.frag: the texture at the varyings (0, 1).
// Included into its program's namespace by its file (program_unit.cpp.in).
void SimplePixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&, const glm::vec4*,
                     const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d))
    StoreSpan(d, SampleSpan(d, s[slots::kPlainTexture.stage], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k)),
              out, k);
}
