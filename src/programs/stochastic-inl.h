// Stochastic tiling's pixel program, the same arithmetic as stochastic.frag: three reads of the
// Gaussian form at the random offsets of the pixel's triangle corners, the variance-preserving
// blend, the table of the read's level back to the set's histogram, and the colour axes back to
// red, green and blue. Included into its program's namespace by its file (program_unit.cpp.in).
void StochasticPixelSpan(const gfx::CpuPixelSpan& in, const gfx::CpuPixelSpan& ddx, const gfx::CpuPixelSpan& ddy,
                         const glm::vec4* c, const gfx::CpuSampler* s, gfx::CpuSpanColour& out) {
  const gfx::CpuSampler &gaussian = s[slots::kGaussian.stage], &table = s[slots::kHistogramTables.stage];
  if (ClearWithoutTexels(table, out)) return;
  const float levels = c[slots::kColour + 3].w;
  const float tableWidth = float(table.image->width), tableHeight = float(table.image->height);
  FilteredProgram(in, ddx, ddy, c, gaussian, out, [&](const FilteredLanes& at) {
    const SpanTag d;
    const SpanTriangle t = TriangleSpan(at.su, at.sv);
    const V(&w)[3] = t.w;
    Rgba g[3];
    for (int i = 0; i < 3; ++i) {
      V ox, oy;
      CornerOffsetSpan(t.cx[i], t.cy[i], ox, oy);
      g[i] = GradReadSpan(gaussian, hn::Add(at.su, ox), hn::Add(at.sv, oy), at.footprint);
    }
    // The variance-preserving blend.
    const V deviation = hn::Sqrt(hn::Add(hn::Add(hn::Mul(w[0], w[0]), hn::Mul(w[1], w[1])), hn::Mul(w[2], w[2])));
    const V half = hn::Set(d, 0.5f), one = hn::Set(d, 1.0f);
    auto blend = [&](V a0, V a1, V a2) {
      const V mixed = hn::Add(hn::Add(hn::Mul(w[0], a0), hn::Mul(w[1], a1)), hn::Mul(w[2], a2));
      return hn::Add(hn::Div(hn::Sub(mixed, half), deviation), half);
    };
    const V gr = blend(g[0].r, g[1].r, g[2].r), gg = blend(g[0].g, g[1].g, g[2].g), gb = blend(g[0].b, g[1].b, g[2].b);
    // The table of the read's level, rows held to the levels.
    const V rows = StdMin(StdMax(hn::Load(d, at.footprint.row), hn::Zero(d)), hn::Set(d, levels - 1.0f));
    const V tv = hn::Div(hn::Add(rows, half), hn::Set(d, tableHeight));
    auto entry = [&](V x) {
      return hn::Div(hn::Add(hn::Mul(StdMin(StdMax(x, hn::Zero(d)), one), hn::Set(d, tableWidth - 1.0f)), half),
                     hn::Set(d, tableWidth));
    };
    // Each read keeps the one channel it is for.
    const V ar = gfx::HWY_NAMESPACE::UnpackChannel(d, gfx::HWY_NAMESPACE::SampleLinearChannels(d, table, entry(gr), tv).r);
    const V ag = gfx::HWY_NAMESPACE::UnpackChannel(d, gfx::HWY_NAMESPACE::SampleLinearChannels(d, table, entry(gg), tv).g);
    const V ab = gfx::HWY_NAMESPACE::UnpackChannel(d, gfx::HWY_NAMESPACE::SampleLinearChannels(d, table, entry(gb), tv).b);
    // Back to red, green and blue.
    auto channel = [&](int i) {
      return hn::Add(hn::Add(hn::Add(hn::Mul(hn::Set(d, c[slots::kColour][i]), ar), hn::Mul(hn::Set(d, c[slots::kColour + 1][i]), ag)),
                             hn::Mul(hn::Set(d, c[slots::kColour + 2][i]), ab)),
                     hn::Set(d, c[slots::kColour + 3][i]));
    };
    return Rgba{channel(0), channel(1), channel(2),
                hn::Add(hn::Add(hn::Mul(w[0], g[0].a), hn::Mul(w[1], g[1].a)), hn::Mul(w[2], g[2].a))};
  });
}
