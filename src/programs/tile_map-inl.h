// The exact lookup's pixel program for a corner or three-colour set, the same arithmetic as
// wang_tile_map.frag: the tile set read where the tile map's choice puts the pixel. Included into
// its program's namespace by its file (program_unit.cpp.in).
void TileMapPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&,
                      const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const SpanTag d;
  for (std::size_t k = 0; k < gfx::kSpanPixels; k += hn::Lanes(d)) {
    hn::Vec<SpanTag> tileU, tileV;
    TileMapCoordSpan(s[slots::kEdgeMap.stage], hn::Load(d, in.varyings[0] + k), hn::Load(d, in.varyings[1] + k),
                     slots::kTexSize.Of(c), slots::kInvTilesPerSide.Of(c), tileU, tileV);
    StoreSpan(d, SampleSpan(d, s[slots::kTileSet.stage], tileU, tileV), out, k);
  }
}
