// Hex tiling's pixel program, the same arithmetic as hex.frag: three reads of the tile set's chain
// at the random offsets of the pixel's triangle corners, blended with the barycentric weights to
// the 7th power times the reads' eased luminance. Included into its program's namespace by its
// file (program_unit.cpp.in).
void HexPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                  const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const gfx::CpuSampler& chain = s[slots::kTileChain.stage];
  FilteredProgram(in, ddx, ddy, c, chain, out, [&](const FilteredLanes& at) {
    const SpanTag d;
    const SpanTriangle t = TriangleSpan(at.su, at.sv);
    Rgba read[3];
    V weight[3];
    for (int i = 0; i < 3; ++i) {
      V ox, oy;
      CornerOffsetSpan(t.cx[i], t.cy[i], ox, oy);
      read[i] = GradReadSpan(chain, hn::Add(at.su, ox), hn::Add(at.sv, oy), at.footprint);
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
    return Rgba{blend(read[0].r, read[1].r, read[2].r), blend(read[0].g, read[1].g, read[2].g),
                blend(read[0].b, read[1].b, read[2].b), blend(read[0].a, read[1].a, read[2].a)};
  });
}
