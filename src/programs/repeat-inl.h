// The repeated tile set's pixel program, the same arithmetic as repeat.frag: the set's wrapped
// chain as one repeating texture, one tile a cell. Included into its program's namespace by its
// file (program_unit.cpp.in).
void RepeatPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                     const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const gfx::CpuSampler& chain = s[slots::kTileChain.stage];
  FilteredProgram(in, ddx, ddy, c, chain, out,
                  [&](const FilteredLanes& at) { return GradReadSpan(chain, at.su, at.sv, at.footprint); });
}
