// The exact lookup's pixel program, the same arithmetic as wang.frag: the tile set read where the
// Wang lookup's tile choice puts the pixel. Included into its program's namespace by its file
// (program_unit.cpp.in).
void WangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&, const glm::vec4* c,
                   const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    hn::Vec<SpanTag> tileU, tileV;
    WangTileCoordSpan(s[slots::kEdgeMap.stage], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k),
                      slots::kTexSize.Of(c), slots::kInvTexSize.Of(c), tileU, tileV);
    StoreSpan(d, SampleSpan(d, s[slots::kTileSet.stage], tileU, tileV), out, k);
  }
}
