// The filtered lookup's pixel program, the same arithmetic as wang_filtered.frag: the Wang
// lookup's tile choice read through the tile set's wrapped chain at the footprint of the
// continuous plane coordinate. Included into its program's namespace by its file
// (program_unit.cpp.in).
void FilteredWangPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                           const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const gfx::CpuSampler& chain = s[slots::kTileChain.stage];
  FilteredProgramAtScale(in, ddx, ddy, c, chain, out, 0.25f * slots::kTexSize.Of(c), [&](const FilteredLanes& at) {
    V tileU, tileV;
    WangTileCoordSpan(s[slots::kEdgeMap.stage], at.u, at.v, slots::kTexSize.Of(c), slots::kInvTexSize.Of(c), tileU, tileV);
    return GradReadSpan(chain, tileU, tileV, at.footprint);
  });
}
