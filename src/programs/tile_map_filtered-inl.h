// The filtered lookup's pixel program for a corner or three-colour set, the same arithmetic as
// wang_tile_map_filtered.frag: the tile map's choice read through the tile set's wrapped chain at
// the footprint of the continuous plane coordinate. Included into its program's namespace by its
// file (program_unit.cpp.in).
void FilteredTileMapPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                              const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const gfx::CpuSampler& chain = s[slots::kTileChain.stage];
  const float n = slots::kTexSize.Of(c), inv = slots::kInvTilesPerSide.Of(c);
  FilteredProgramAtScale(in, ddx, ddy, c, chain, out, inv * n, [&](const FilteredLanes& at) {
    V tileU, tileV;
    TileMapCoordSpan(s[slots::kEdgeMap.stage], at.u, at.v, n, inv, tileU, tileV);
    return GradReadSpan(chain, tileU, tileV, at.footprint);
  });
}
