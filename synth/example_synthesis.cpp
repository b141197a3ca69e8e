// Example-based Wang tiles. Every texel of a tile shows the example through one placement (an
// offset into the example): the west, east, north and south placements of its four colours'
// diamonds, the corner sample at each of its corners, and its own patch. A tile starts as the
// four triangles of its diamonds with the corner sample's squares at its corners; the patch that
// best fits them is laid over it and the graph cut decides, texel by texel, what stays. Only the
// tile's edge line is pinned: there every tile with the same colour shows the same texels, so
// neighbours continue into one another, and the edge lines' few texels next to every tile corner
// show the same corner sample, so no four unrelated pictures meet where four tiles do. Beyond
// those few texels the corner is the tile's own: keeping a sample's texels costs more there.
#include "synth/example_synthesis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include "synth/grid_cut.h"
#include "synth/seam_smoothing.h"
#include "synth/tilings.h"

namespace synth {
namespace {

// The example's colours, read as floats, with its mean step between neighbours, which the seams'
// costs are measured against so that one cost means the same on any example. The colours are
// kept as their bytes (a quarter of the floats' memory: 150 MiB less for a 4096 x 4096 example),
// each read giving the same floats.
struct Example {
  int width = 0, height = 0;
  std::vector<std::array<std::uint8_t, 3>> rgb;
  std::vector<float> luma;
  float meanStep = 0;                          // mean colour distance between neighbours
  std::vector<double> lumaSums;                // summed-area table of luma, (width + 1) x (height + 1)
  const std::vector<float>* solid = nullptr;  // see ExampleSynthesisOptions::solid
  // 1 where the example shows a rare colour: its 3 x 3 mean falls in one of the least filled
  // cells of a 16 x 16 x 16 colour grid, which together hold about kRareShare of the texels (a
  // pale stone among grey ones, a bright fern in dark leaves, a crack's dark line). What is rare
  // catches the eye wherever it recurs.
  std::vector<std::uint8_t> rare;
  // The rare texels counted in blocks of kBlock x kBlock texels, row by row.
  static constexpr int kBlock = 4;
  int blocksWide = 0, blocksHigh = 0;
  std::vector<std::uint16_t> rareInBlock;
  double colourVariance = 0;  // the sum of the three channels' variances

  Example(const gfx::Image& image, const std::vector<float>* solidity)
      : width(image.width), height(image.height), solid(solidity) {
    const std::size_t n = image.texels.size();
    rgb.resize(n);
    luma.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t t = image.texels[i];
      rgb[i] = {std::uint8_t(gfx::RedOf(t)), std::uint8_t(gfx::GreenOf(t)), std::uint8_t(gfx::BlueOf(t))};
      const std::array<float, 3> c = Rgb(i);
      luma[i] = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    }
    double sum = 0;
    long pairs = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (x + 1 < width) sum += Distance(Rgb(Index(x, y)), Rgb(Index(x + 1, y))), ++pairs;
        if (y + 1 < height) sum += Distance(Rgb(Index(x, y)), Rgb(Index(x, y + 1))), ++pairs;
      }
    meanStep = float(sum / double(std::max(1L, pairs)));
    FindRareColours();
    lumaSums.assign(std::size_t(width + 1) * std::size_t(height + 1), 0.0);
    for (int y = 0; y < height; ++y) {
      double row = 0;
      for (int x = 0; x < width; ++x) {
        row += luma[Index(x, y)];
        lumaSums[std::size_t(y + 1) * std::size_t(width + 1) + std::size_t(x + 1)] =
            lumaSums[std::size_t(y) * std::size_t(width + 1) + std::size_t(x + 1)] + row;
      }
    }
  }
  static constexpr double kRareShare = 0.05;
  void FindRareColours() {
    std::vector<std::uint16_t> cellOf(rgb.size());
    std::vector<std::uint32_t> count(4096, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int sum[3] = {0, 0, 0}, n = 0;
        for (int j = std::max(0, y - 1); j <= std::min(height - 1, y + 1); ++j)
          for (int i = std::max(0, x - 1); i <= std::min(width - 1, x + 1); ++i, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += rgb[Index(i, j)][std::size_t(c)];
        const int cell = (sum[0] / n / 16) * 256 + (sum[1] / n / 16) * 16 + sum[2] / n / 16;
        cellOf[Index(x, y)] = std::uint16_t(cell);
        ++count[std::size_t(cell)];
      }
    // The emptiest cells in turn, while they hold no more than kRareShare of the texels.
    std::vector<int> cells;
    for (int c = 0; c < 4096; ++c)
      if (count[std::size_t(c)] > 0) cells.push_back(c);
    std::sort(cells.begin(), cells.end(), [&](int a, int b) { return count[std::size_t(a)] < count[std::size_t(b)]; });
    std::vector<std::uint8_t> rareCell(4096, 0);
    double taken = 0;
    for (int c : cells) {
      taken += count[std::size_t(c)];
      if (taken > kRareShare * double(rgb.size())) break;
      rareCell[std::size_t(c)] = 1;
    }
    rare.resize(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) rare[i] = rareCell[cellOf[i]];
    blocksWide = (width + kBlock - 1) / kBlock, blocksHigh = (height + kBlock - 1) / kBlock;
    rareInBlock.assign(std::size_t(blocksWide) * std::size_t(blocksHigh), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rareInBlock[std::size_t(y / kBlock) * std::size_t(blocksWide) + std::size_t(x / kBlock)] += rare[Index(x, y)];
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (const auto& c : rgb)
      for (int k = 0; k < 3; ++k) sum[k] += c[std::size_t(k)], sq[k] += double(c[std::size_t(k)]) * c[std::size_t(k)];
    const double n = double(std::max<std::size_t>(1, rgb.size()));
    for (int k = 0; k < 3; ++k) colourVariance += std::max(0.0, sq[k] / n - (sum[k] / n) * (sum[k] / n));
  }
  // The mean luminance of the w x h window at (x, y), which must lie inside the example.
  double WindowMean(int x, int y, int w, int h) const {
    auto at = [&](int sx, int sy) { return lumaSums[std::size_t(sy) * std::size_t(width + 1) + std::size_t(sx)]; };
    return (at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y)) / (double(w) * double(h));
  }
  std::array<float, 3> Rgb(std::size_t i) const { return {float(rgb[i][0]), float(rgb[i][1]), float(rgb[i][2])}; }
  std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
  // Reads clamp to the example, for costs evaluated a texel beyond a placement's own region.
  std::size_t Clamped(int x, int y) const {
    return Index(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
  }
  static float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
  }
};

// Tile texel (x, y) shows example texel (x + dx, y + dy).
struct Placement {
  int dx = 0, dy = 0;
  bool operator==(const Placement&) const = default;
};

// A square window of the example, for keeping samples apart.
struct Window {
  int x = 0, y = 0, side = 0;
  double OverlapShare(const Window& o) const {
    const int w = std::min(x + side, o.x + o.side) - std::max(x, o.x);
    const int h = std::min(y + side, o.y + o.side) - std::max(y, o.y);
    return w > 0 && h > 0 ? double(w) * double(h) / (double(side) * double(side)) : 0.0;
  }
};

// Mean and standard deviation of the luminance and its mean step, over a rectangle.
struct RegionMeasure {
  float mean = 0, spread = 0, detail = 0;
};

RegionMeasure Measure(const Example& e, int x0, int y0, int w, int h) {
  double sum = 0, sq = 0, steps = 0;
  long nsteps = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const double l = e.luma[e.Index(x, y)];
      sum += l;
      sq += l * l;
      if (x + 1 < x0 + w) steps += std::fabs(l - e.luma[e.Index(x + 1, y)]), ++nsteps;
      if (y + 1 < y0 + h) steps += std::fabs(l - e.luma[e.Index(x, y + 1)]), ++nsteps;
    }
  const double n = double(w) * double(h), mean = sum / n;
  return {float(mean), float(std::sqrt(std::max(0.0, sq / n - mean * mean))), float(steps / double(std::max(1L, nsteps)))};
}

// The places of a tile's texels: its four colours' diamonds, the corner sample at its four
// corners, and patches laid over them.
// What a texel costs for showing a diamond or the corner sample rather than the tile's own patch:
// those repeat in every tile of their colour, so the less of them is kept, the less the layout
// repeats with the tile; the cut keeps them where a seam would show. Near the tile's corners the
// cost rises to kCornerTexelCost, so that each tile's own patch takes the corners over and no
// picture stands at every corner of the layout.
constexpr double kSampleTexelCost = 0.15;
// What a diamond's share of rare texels near its edge line adds to its score beyond the first
// kRareAllowed (half their share in the whole example, so that a crack or a stalk may still cross
// a line as it crosses the example; without that allowance the lines of cracks and moss kept
// clear of their darker parts, and their layouts lost some of their reach): a typical diamond
// scores about 1.
constexpr float kRareWeight = 10.0f;
constexpr float kRareAllowed = 0.025f;
// What another tile's rare texels in a patch's window add to its fit, per texel of the ring it is
// fitted over, for a window all of such texels: in units of the example's colour variance (a
// random window's ring misfits by about twice that).
constexpr double kForeignRareCost = 10.0;
constexpr double kCornerTexelCost = 1.5;
// The side of the corner sample's square in each tile corner: the few texels where the edge lines
// of the two directions meet, which every tile corner must show alike. One texel for small tiles;
// larger ones keep two or three, which measured less repetition with the tile on planks and rock.
int CornerArm(int t) { return t <= 64 ? 1 : std::clamp(t / 32, 2, 3); }
// How far from the middle of a corner tile's edge the join between its two corners' samples may
// run: an eighth of the tile, so that each sample still reaches about the tile's centre.
int CornerJoinBand(int t) { return std::max(2, t / 8); }
// How many of the best-fitting patches a tile of side t tries with a full cut: four for small
// tiles, fewer for large ones, whose cuts cost more and whose fits differ less.
std::size_t CandidateCount(int t) { return std::size_t(std::max(1, 256 / std::max(t, 64))); }
// How far from a seam its colour step is spread, for tiles of side t.
int SmoothingReach(int t) { return std::clamp(t / 10, 6, 12); }
// Within this share of a tile of a corner the spread narrows, down to one texel at the corner:
// spread wide there, the step between the edge lines and the tile's own patch pulls the patch
// towards the lines, and every corner of the layout looks alike.
constexpr double kNarrowReachShare = 0.4;

enum Label : int { kWest, kEast, kNorth, kSouth, kCornerNW, kCornerNE, kCornerSW, kCornerSE, kFirstPatch };

class Synthesis {
 public:
  Synthesis(const Example& e, int tile, Tiling tiling)
      : e_(e), t_(tile), arm_(CornerArm(tile)), tiling_(tiling), colours_(ColourCount(tiling)),
        perSide_(TilesPerSide(tiling)) {
    // An edge kind's lines by colour; the corner kind's by the two corners they join.
    const std::size_t lines = tiling == Tiling::Corner ? 4 : std::size_t(colours_);
    for (auto* line : {&westLine_, &eastLine_, &northLine_, &southLine_})
      line->assign(lines, std::vector<std::array<float, 3>>(std::size_t(tile)));
    for (auto* second : {&westSecond_, &eastSecond_, &northSecond_, &southSecond_})
      second->assign(lines, std::vector<std::uint8_t>(std::size_t(tile), 0));
  }
  int TileCount() const { return perSide_ * perSide_; }

  void ChooseSamples(std::mt19937& rng) {
    if (tiling_ == Tiling::Corner) return ChooseCornerSamples(rng);
    const RegionMeasure whole = Measure(e_, 0, 0, e_.width, e_.height);
    const float spread = std::max(whole.spread, 1.0f), detail = std::max(whole.detail, 0.5f);
    const int half = t_ / 2;
    // Diamonds: centres whose whole t x t window (with a texel to spare) lies in the example, and
    // whose picture is most like the whole example's; the four kept apart where the example allows.
    // (Diamonds as bright as the quarters of the example's range in turn were tried: they leave
    // rougher borders and a plainer lattice, and no more of the range, than typical ones, whose
    // tiles' own patches carry the range.)
    auto typical = [&](int cx, int cy) {
      const RegionMeasure m = Measure(e_, cx - half, cy - half, t_, t_);
      return std::fabs(m.mean - whole.mean) / spread + std::fabs(m.spread - whole.spread) / spread +
             std::fabs(m.detail - whole.detail) / detail;
    };
    // Every border of a colour shows the steps across its diamond's middle line, so they should
    // be the example's usual steps in that direction.
    const float stepAcross[2] = {std::max(MeanLumaStep(false), 0.5f), std::max(MeanLumaStep(true), 0.5f)};
    const int lo = half + 1, hiX = e_.width - half - 2, hiY = e_.height - half - 2;
    std::vector<std::pair<Placement*, bool>> diamonds;  // colour by colour, the vertical edges' first
    for (int colour = 0; colour < colours_; ++colour) {
      diamonds.push_back({&westEast_[std::size_t(colour)], true});
      diamonds.push_back({&northSouth_[std::size_t(colour)], false});
    }
    for (const auto& [p, vertical] : diamonds) {
      float best = std::numeric_limits<float>::max();
      Placement chosen{(lo + hiX) / 2, (lo + hiY) / 2};
      for (int n = 0; n < 64; ++n) {
        const int cx = lo + int(rng() % std::uint32_t(hiX - lo + 1)), cy = lo + int(rng() % std::uint32_t(hiY - lo + 1));
        const float line = std::fabs(MeasureLine(cx, cy, vertical).step - stepAcross[vertical]) / stepAcross[vertical];
        const float score = typical(cx, cy) + 3.0f * line + kRareWeight * std::max(0.0f, float(RareNearLine(cx, cy, vertical)) - kRareAllowed) +
                            10.0f * float(UsedOverlap(Window{cx - half, cy - half, t_}));
        if (score < best) best = score, chosen = {cx, cy};
      }
      *p = chosen;
      used_.push_back(Window{chosen.dx - half, chosen.dy - half, t_});
    }
    // The corner sample: where the switches from it to the diamonds along the edge lines cost
    // least, in a part of the example like the whole.
    const int armLo = arm_ + 1, kxHi = e_.width - arm_ - 2, kyHi = e_.height - arm_ - 2;
    double best = std::numeric_limits<double>::max();
    Placement chosen{(armLo + kxHi) / 2, (armLo + kyHi) / 2};
    for (int n = 0; n < 256; ++n) {
      const Placement k{armLo + int(rng() % std::uint32_t(kxHi - armLo + 1)), armLo + int(rng() % std::uint32_t(kyHi - armLo + 1))};
      const RegionMeasure m = Measure(e_, k.dx - arm_, k.dy - arm_, 2 * arm_, 2 * arm_);
      const double unlike = std::fabs(m.mean - whole.mean) / spread + std::fabs(m.spread - whole.spread) / spread;
      const double cost = CornerSwitchCost(k) + 4.0 * unlike + 1e3 * UsedOverlap(Window{k.dx - arm_, k.dy - arm_, 2 * arm_});
      if (cost < best) best = cost, chosen = k;
    }
    corner_ = chosen;
    used_.push_back(Window{corner_.dx - arm_, corner_.dy - arm_, 2 * arm_});
    strata_ = WindowMeanQuantiles(t_, TileCount());
    SmoothEdgeLines();
  }

  // The edge lines of each colour, smoothed once where they switch between the corner sample and
  // the diamond: every tile of that colour then shows the same smoothed texels there, and the
  // tiles on both sides of the edge go on meeting without a step. Each line is solved as a
  // picture two texels wide, the texels on both sides of the edge, with the corner sample pinned.
  void SmoothEdgeLines() {
    const int half = t_ / 2;
    for (int colour = 0; colour < colours_; ++colour) {
      // West-east: strip texel (0, y) is column t - 1 of the tile west of the edge, (1, y) column 0
      // of the tile east of it; example texel (sx + dx, sy + dy) for the strip's placements.
      const Placement& d = westEast_[std::size_t(colour)];
      const Placement we[3] = {{corner_.dx - 1, corner_.dy}, {d.dx - 1, d.dy - half}, {corner_.dx - 1, corner_.dy - t_}};
      const std::vector<std::array<float, 3>> line = SmoothStrip(2, t_, we, [&](int, int y) {
        return y < arm_ ? 0 : y >= t_ - arm_ ? 2 : 1;
      });
      for (int y = 0; y < t_; ++y) {
        eastLine_[colour][std::size_t(y)] = line[std::size_t(y) * 2];
        westLine_[colour][std::size_t(y)] = line[std::size_t(y) * 2 + 1];
      }
      // North-south: strip texel (x, 0) is row t - 1 of the tile north of the edge, (x, 1) row 0
      // of the tile south of it.
      const Placement& n = northSouth_[std::size_t(colour)];
      const Placement ns[3] = {{corner_.dx, corner_.dy - 1}, {n.dx - half, n.dy - 1}, {corner_.dx - t_, corner_.dy - 1}};
      const std::vector<std::array<float, 3>> row = SmoothStrip(t_, 2, ns, [&](int x, int) {
        return x < arm_ ? 0 : x >= t_ - arm_ ? 2 : 1;
      });
      for (int x = 0; x < t_; ++x) {
        southLine_[colour][std::size_t(x)] = row[std::size_t(x)];
        northLine_[colour][std::size_t(x)] = row[std::size_t(t_ + x)];
      }
    }
  }

  // A strip of the given size whose texels show placements[label(x, y)], label 1 free (the
  // diamond) and the others pinned (the corner sample), smoothed.
  template <class LabelOf>
  std::vector<std::array<float, 3>> SmoothStrip(int width, int height, const Placement (&placements)[3], LabelOf labelOf) const {
    PiecedPicture strip;
    strip.width = width;
    strip.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int label = labelOf(x, y);
        strip.label.push_back(label);
        strip.pinned.push_back(label == 1 ? 0 : 1);
      }
    strip.colour = [&](int label, int x, int y) { return Colour(placements[label], x, y); };
    return SmoothSeams(strip, SmoothingReach(t_));
  }

  // An edge kind's tile (c, r) as it starts: its diamonds' triangles and the corner sample's
  // squares. Returns the colours of its edges, which index its edge lines.
  TileEdges StartEdgeTile(int c, int r) {
    const TileEdges edges = EdgesOfTile(tiling_, c, r);
    places_.assign(kFirstPatch, Placement{});
    const Placement& w = westEast_[std::size_t(edges.west)];
    const Placement& ea = westEast_[std::size_t(edges.east)];
    const Placement& n = northSouth_[std::size_t(edges.north)];
    const Placement& s = northSouth_[std::size_t(edges.south)];
    const int half = t_ / 2;
    places_[kWest] = {w.dx, w.dy - half};
    places_[kEast] = {ea.dx - t_, ea.dy - half};
    places_[kNorth] = {n.dx - half, n.dy};
    places_[kSouth] = {s.dx - half, s.dy - t_};
    places_[kCornerNW] = {corner_.dx, corner_.dy};
    places_[kCornerNE] = {corner_.dx - t_, corner_.dy};
    places_[kCornerSW] = {corner_.dx, corner_.dy - t_};
    places_[kCornerSE] = {corner_.dx - t_, corner_.dy - t_};

    label_.assign(std::size_t(t_) * std::size_t(t_), 0);
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) label_[At(x, y)] = HomeLabel(x, y);
    return edges;
  }

  // Corner tiles: one sample of the example per corner colour, a t x t square centred on the
  // corner, which reaches the centres of the four tiles around it. The two are chosen by
  // brightness, one from each half of the example's t x t windows in order of brightness and
  // each as varied as the example, apart from each other; then the edge lines that join them.
  void ChooseCornerSamples(std::mt19937& rng) {
    const RegionMeasure whole = Measure(e_, 0, 0, e_.width, e_.height);
    const float spread = std::max(whole.spread, 1.0f), detail = std::max(whole.detail, 0.5f);
    const int half = t_ / 2, reach = half + CornerJoinBand(t_);
    // Centres from which the sample reaches past the joins along the edges, where the example
    // allows; else from which it reaches the tiles' centres.
    int lo = reach + 1, hiX = e_.width - reach - 2, hiY = e_.height - reach - 2;
    if (hiX < lo || hiY < lo) lo = half + 1, hiX = e_.width - half - 2, hiY = e_.height - half - 2;
    const std::vector<double> quartiles = WindowMeanQuantiles(t_, 4);
    // Every border shows the steps across the lines through a sample's centre, and their
    // brightness: they should be the example's usual ones, or the borders stand out as lines.
    const float stepAcross[2] = {std::max(MeanLumaStep(false), 0.5f), std::max(MeanLumaStep(true), 0.5f)};
    constexpr int kMiddle = 12;  // the block the layout's corner figures read
    for (int colour = 0; colour < 2; ++colour) {
      const double target = quartiles[std::size_t(1 + 2 * colour)];  // the middle of its half
      double best = std::numeric_limits<double>::max();
      Placement chosen{(lo + hiX) / 2, (lo + hiY) / 2};
      for (int n = 0; n < 64; ++n) {
        const int cx = lo + int(rng() % std::uint32_t(hiX - lo + 1)), cy = lo + int(rng() % std::uint32_t(hiY - lo + 1));
        const RegionMeasure m = Measure(e_, cx - half, cy - half, t_, t_);
        double lines = 0;
        for (int vertical = 0; vertical < 2; ++vertical) {
          const LineMeasure l = MeasureLine(cx, cy, vertical == 1);
          lines += std::fabs(l.step - stepAcross[vertical]) / stepAcross[vertical] +
                   std::fabs(l.mean - whole.mean) / spread;
        }
        // Its middle stands at every corner of its colour: nothing there may stand out.
        const RegionMeasure middle = Measure(e_, cx - kMiddle / 2, cy - kMiddle / 2, kMiddle, kMiddle);
        const double standsOut =
            (std::fabs(middle.mean - whole.mean) + std::max(0.0f, middle.spread - whole.spread)) / spread;
        const double score = std::fabs(m.mean - target) / spread + std::fabs(m.spread - whole.spread) / spread +
                             std::fabs(m.detail - whole.detail) / detail + 1.5 * lines + 3.0 * standsOut +
                             10.0 * UsedOverlap(Window{cx - half, cy - half, t_});
        if (score < best) best = score, chosen = {cx, cy};
      }
      cornerSamples_[std::size_t(colour)] = chosen;
      used_.push_back(Window{chosen.dx - half, chosen.dy - half, t_});
    }
    strata_ = WindowMeanQuantiles(t_, TileCount());
    JoinCornerLines();
  }

  // The mean luminance step across the line of t texels centred on (cx, cy) between the
  // example's columns cx - 1 and cx (vertical) or rows cy - 1 and cy, and its mean luminance.
  struct LineMeasure {
    float step = 0, mean = 0;
  };
  LineMeasure MeasureLine(int cx, int cy, bool vertical) const {
    LineMeasure m;
    const int half = t_ / 2;
    for (int k = -half; k < half; ++k) {
      const std::size_t a = vertical ? e_.Clamped(cx - 1, cy + k) : e_.Clamped(cx + k, cy - 1);
      const std::size_t b = vertical ? e_.Clamped(cx, cy + k) : e_.Clamped(cx + k, cy);
      m.step += std::fabs(e_.luma[a] - e_.luma[b]);
      m.mean += 0.5f * (e_.luma[a] + e_.luma[b]);
    }
    m.step /= float(t_);
    m.mean /= float(t_);
    return m;
  }

  // The edge lines of corner tiles, one per pair of corner colours and direction: the line from
  // the first corner to the second shows the first's sample, then the second's, joined once by a
  // cut across the line near its middle and smoothed. Every tile with those two corners on that
  // edge then shows the same texels there, and the tiles on both sides meet without a step. Each
  // line is solved as a strip two texels wide, the texels on both sides of the edge.
  void JoinCornerLines() {
    const int band = CornerJoinBand(t_);
    for (int first = 0; first < 2; ++first)
      for (int second = 0; second < 2; ++second) {
        const std::size_t pair = std::size_t(2 * first + second);
        const Placement& a = cornerSamples_[std::size_t(first)];
        const Placement& b = cornerSamples_[std::size_t(second)];
        // Vertical: strip texel (0, y) is column t - 1 of the tile west of the edge, (1, y) column
        // 0 of the tile east of it; the first corner above, the second below.
        std::vector<std::uint8_t> takes;
        const std::vector<std::array<float, 3>> line =
            JoinStrip(2, t_, {a.dx - 1, a.dy}, {b.dx - 1, b.dy - t_}, band, &takes);
        for (int y = 0; y < t_; ++y) {
          eastLine_[pair][std::size_t(y)] = line[std::size_t(y) * 2];
          westLine_[pair][std::size_t(y)] = line[std::size_t(y) * 2 + 1];
          eastSecond_[pair][std::size_t(y)] = takes[std::size_t(y) * 2];
          westSecond_[pair][std::size_t(y)] = takes[std::size_t(y) * 2 + 1];
        }
        // Horizontal: strip texel (x, 0) is row t - 1 of the tile north of the edge, (x, 1) row 0
        // of the tile south of it; the first corner to the west, the second to the east.
        const std::vector<std::array<float, 3>> row =
            JoinStrip(t_, 2, {a.dx, a.dy - 1}, {b.dx - t_, b.dy - 1}, band, &takes);
        for (int x = 0; x < t_; ++x) {
          southLine_[pair][std::size_t(x)] = row[std::size_t(x)];
          northLine_[pair][std::size_t(x)] = row[std::size_t(t_ + x)];
          southSecond_[pair][std::size_t(x)] = takes[std::size_t(x)];
          northSecond_[pair][std::size_t(x)] = takes[std::size_t(t_ + x)];
        }
      }
  }

  // A strip along its longer side (width or height t) whose first half shows `first` and second
  // half `second`, joined by the cheapest cut within `band` texels of its middle, then smoothed;
  // `second` is set to 1 where a texel shows the second placement.
  std::vector<std::array<float, 3>> JoinStrip(int width, int height, Placement first, Placement second, int band,
                                              std::vector<std::uint8_t>* takes) const {
    const bool vertical = height > width;
    const int length = vertical ? height : width;
    std::vector<Keep> keep(std::size_t(width) * std::size_t(height), Keep::kFree);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int along = vertical ? y : x;
        if (along < length / 2 - band) keep[std::size_t(y * width + x)] = Keep::kOld;
        if (along >= length / 2 + band) keep[std::size_t(y * width + x)] = Keep::kNew;
      }
    *takes = CutGrid(width, height, keep, std::vector<double>(keep.size(), 0.0), [&](int x, int y, bool horizontal) {
      PairCost c;
      c.cut = JoinCost(x, y, horizontal, first, second);
      return c;
    });
    const Placement placements[2] = {first, second};
    PiecedPicture strip;
    strip.width = width;
    strip.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int along = vertical ? y : x;
        strip.label.push_back((*takes)[std::size_t(y * width + x)]);
        // The few texels at each end stay as their sample shows them: all four lines that meet
        // at a corner show its sample there alike.
        strip.pinned.push_back(along < 2 || along >= length - 2 ? 1 : 0);
      }
    strip.colour = [&](int label, int x, int y) { return Colour(placements[label], x, y); };
    return SmoothSeams(strip, SmoothingReach(t_));
  }

  // A corner tile (c, r) as it starts: the four quarters of its corners' samples, and its edge
  // lines as their pairs of corners show them. Returns the lines' indices (west: 2 nw + sw, east:
  // 2 ne + se, north: 2 nw + ne, south: 2 sw + se).
  TileEdges StartCornerTile(int c, int r) {
    const TileCorners k = CornersOfTile(c, r);
    places_.assign(kFirstPatch, Placement{});
    const Placement &nw = cornerSamples_[std::size_t(k.nw)], &ne = cornerSamples_[std::size_t(k.ne)];
    const Placement &sw = cornerSamples_[std::size_t(k.sw)], &se = cornerSamples_[std::size_t(k.se)];
    places_[kCornerNW] = {nw.dx, nw.dy};
    places_[kCornerNE] = {ne.dx - t_, ne.dy};
    places_[kCornerSW] = {sw.dx, sw.dy - t_};
    places_[kCornerSE] = {se.dx - t_, se.dy - t_};
    for (int side = kWest; side <= kSouth; ++side) places_[std::size_t(side)] = places_[kCornerNW];  // not shown
    const TileEdges lines{2 * k.nw + k.sw, 2 * k.ne + k.se, 2 * k.nw + k.ne, 2 * k.sw + k.se};
    label_.assign(std::size_t(t_) * std::size_t(t_), 0);
    const int half = t_ / 2;
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) label_[At(x, y)] = y < half ? (x < half ? kCornerNW : kCornerNE) : (x < half ? kCornerSW : kCornerSE);
    for (int i = 0; i < t_; ++i) {
      const std::size_t k2 = std::size_t(i);
      label_[At(i, 0)] = northSecond_[std::size_t(lines.north)][k2] ? kCornerNE : kCornerNW;
      label_[At(i, t_ - 1)] = southSecond_[std::size_t(lines.south)][k2] ? kCornerSE : kCornerSW;
    }
    for (int i = 0; i < t_; ++i) {  // west and east lines own the corner texels
      const std::size_t k2 = std::size_t(i);
      label_[At(0, i)] = westSecond_[std::size_t(lines.west)][k2] ? kCornerSW : kCornerNW;
      label_[At(t_ - 1, i)] = eastSecond_[std::size_t(lines.east)][k2] ? kCornerSE : kCornerNE;
    }
    return lines;
  }

  // Tile (c, r), written at (ox, oy) of `out` and of `source`.
  // Its patch is a window whose brightness lies in `stratum` of one per tile (the example's t x t
  // windows in order of brightness, cut into as many), so that together the tiles show the
  // example's whole range of brightness, bright sky and dark soil as well as the average. A tile depends only on
  // the samples chosen before it, not on other tiles: tiles can be made side by side.
  // False, with nothing written, once `stop` is set.
  bool MakeTile(int c, int r, int stratum, gfx::Image& out, SourceMap* source, int ox, int oy, const StopFlag* stop) {
    const int tile = r * perSide_ + c;
    const TileEdges edges = tiling_ == Tiling::Corner ? StartCornerTile(c, r) : StartEdgeTile(c, r);

    // The candidate whose cut costs least.
    std::vector<int> bestLabels;
    double bestEnergy = std::numeric_limits<double>::max();
    Placement patch;
    const std::vector<int> start = label_;
    const std::vector<Placement> candidates = PatchCandidates(tile, stratum);
    for (const Placement& candidate : candidates) {
      if (StopRequested(stop)) return false;
      label_ = start;
      places_.push_back(candidate);
      LayOver(int(places_.size()) - 1);
      const double energy = candidates.size() > 1 ? Energy() : 0.0;
      places_.pop_back();
      if (energy < bestEnergy) bestEnergy = energy, bestLabels = label_, patch = candidate;
    }
    if (StopRequested(stop)) return false;
    places_.push_back(patch);
    label_ = bestLabels;
    PiecedPicture picture;
    picture.width = picture.height = t_;
    picture.label = label_;
    picture.pinned.assign(label_.size(), 0);
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x)
        if (EdgeDepth(x, y) == 0) picture.pinned[At(x, y)] = 1;
    picture.colour = [&](int label, int x, int y) { return Colour(places_[std::size_t(label)], x, y); };
    // The edge line as its colours' smoothed lines show it.
    picture.pinnedColour.resize(label_.size());
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) picture.pinnedColour[At(x, y)] = picture.colour(label_[At(x, y)], x, y);
    for (int k = 0; k < t_; ++k) {
      picture.pinnedColour[At(k, 0)] = northLine_[std::size_t(edges.north)][std::size_t(k)];
      picture.pinnedColour[At(k, t_ - 1)] = southLine_[std::size_t(edges.south)][std::size_t(k)];
    }
    for (int k = 0; k < t_; ++k) {  // west and east lines own the corner texels
      picture.pinnedColour[At(0, k)] = westLine_[std::size_t(edges.west)][std::size_t(k)];
      picture.pinnedColour[At(t_ - 1, k)] = eastLine_[std::size_t(edges.east)][std::size_t(k)];
    }
    const int reach = SmoothingReach(t_);
    const double zone = std::max(1.0, kNarrowReachShare * t_);
    picture.reach.resize(label_.size());
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) {
        const int fromCorner = std::max(std::min(x, t_ - 1 - x), std::min(y, t_ - 1 - y));
        const double share = std::min(1.0, fromCorner / zone);
        picture.reach[At(x, y)] = std::uint8_t(std::clamp(int(std::lround(1 + (reach - 1) * share)), 1, reach));
      }
    const std::vector<std::array<float, 3>> colours = SmoothSeams(picture, SmoothingReach(t_));
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) {
        const Placement& p = places_[std::size_t(label_[At(x, y)])];
        const std::array<float, 3>& v = colours[At(x, y)];
        out.at(ox + x, oy + y) = gfx::PackArgb(0xFF, std::uint32_t(std::lround(v[0])), std::uint32_t(std::lround(v[1])),
                                               std::uint32_t(std::lround(v[2])));
        if (source) source->Set(ox + x, oy + y, x + p.dx, y + p.dy);
      }
    return true;
  }

 private:
  std::size_t At(int x, int y) const { return std::size_t(y) * std::size_t(t_) + std::size_t(x); }
  // What keeping a diamond's or the corner sample's texel at (x, y) costs: kSampleTexelCost, rising
  // towards kCornerTexelCost within a quarter of a tile of a corner.
  double SampleKeepCost(int x, int y) const {
    const int dx = std::min(x, t_ - 1 - x), dy = std::min(y, t_ - 1 - y);
    const double reach = std::max(1.0, t_ / 4.0);
    const double near = std::max(0.0, 1.0 - std::max(dx, dy) / reach);
    return kSampleTexelCost + (kCornerTexelCost - kSampleTexelCost) * near;
  }

  // How many texels (x, y) lies inside the tile's border: 0 on the edge line.
  int EdgeDepth(int x, int y) const { return std::min({x, y, t_ - 1 - x, t_ - 1 - y}); }

  // The label a texel starts with: the corner sample in a square of side `arm_` at each corner,
  // elsewhere the diamond of the nearest edge.
  int HomeLabel(int x, int y) const {
    const bool west = x < arm_, east = x >= t_ - arm_, north = y < arm_, south = y >= t_ - arm_;
    if (north && west) return kCornerNW;
    if (north && east) return kCornerNE;
    if (south && west) return kCornerSW;
    if (south && east) return kCornerSE;
    const int dw = x, de = t_ - 1 - x, dn = y, ds = t_ - 1 - y;
    const int m = std::min({dw, de, dn, ds});
    return m == dw ? kWest : m == de ? kEast : m == dn ? kNorth : kSouth;
  }

  std::array<float, 3> Colour(const Placement& p, int x, int y) const { return e_.Rgb(e_.Clamped(x + p.dx, y + p.dy)); }
  float Solid(const Placement& p, int x, int y) const {
    return e_.solid ? (*e_.solid)[e_.Clamped(x + p.dx, y + p.dy)] : 0.0f;
  }

  // What joining texel (x, y) from `a` to its east (or south) neighbour from `b` costs: the two
  // pictures' colour difference on both texels (Kwatra et al.'s matching cost), in units of the
  // example's mean step, and much more where it would join solid things. (Their variant that
  // divides by the gradients there draws the seams onto the picture's edges, where the step
  // across them is largest: measured, it leaves the seams plainer.)
  double JoinCost(int x, int y, bool horizontal, const Placement& a, const Placement& b) const {
    if (a == b) return 0;
    const int x2 = horizontal ? x + 1 : x, y2 = horizontal ? y : y + 1;
    const double difference = Example::Distance(Colour(a, x, y), Colour(b, x, y)) +
                              Example::Distance(Colour(a, x2, y2), Colour(b, x2, y2));
    double cost = difference / (2.0 * double(e_.meanStep) + 1.0);
    if (e_.solid) cost += 3.0 * double(std::max(Solid(a, x, y) * Solid(b, x2, y2), Solid(b, x, y) * Solid(a, x2, y2)));
    return cost;
  }

  // The steps from corner sample centred at `k` to the diamonds along every edge line, on both
  // sides of it.
  double CornerSwitchCost(const Placement& k) const {
    double sum = 0;
    const int half = t_ / 2;
    for (int colour = 0; colour < colours_; ++colour) {
      const Placement& d = westEast_[std::size_t(colour)];
      // Column 0 of a tile east of the edge and column t - 1 of the one west of it; a switch at
      // the top end (rows arm - 1 and arm) and at the bottom end.
      const Placement west{d.dx, d.dy - half}, east{d.dx - t_, d.dy - half};
      sum += JoinCost(0, arm_ - 1, false, {k.dx, k.dy}, west);
      sum += JoinCost(t_ - 1, arm_ - 1, false, {k.dx - t_, k.dy}, east);
      sum += JoinCost(0, t_ - arm_ - 1, false, west, {k.dx, k.dy - t_});
      sum += JoinCost(t_ - 1, t_ - arm_ - 1, false, east, {k.dx - t_, k.dy - t_});
    }
    for (int colour = 0; colour < colours_; ++colour) {
      const Placement& d = northSouth_[std::size_t(colour)];
      const Placement north{d.dx - half, d.dy}, south{d.dx - half, d.dy - t_};
      sum += JoinCost(arm_ - 1, 0, true, {k.dx, k.dy}, north);
      sum += JoinCost(arm_ - 1, t_ - 1, true, {k.dx, k.dy - t_}, south);
      sum += JoinCost(t_ - arm_ - 1, 0, true, north, {k.dx - t_, k.dy});
      sum += JoinCost(t_ - arm_ - 1, t_ - 1, true, south, {k.dx - t_, k.dy - t_});
    }
    return sum;
  }

  // The share of rare texels (see Example::rare) in the diamond centred at (cx, cy) whose
  // diagonal is the edge line (vertical, or horizontal), weighted by nearness to that line, where
  // the cut keeps the diamond's texels most: what stands there shows at every edge of its colour.
  double RareNearLine(int cx, int cy, bool vertical) const {
    const int half = t_ / 2;
    const double reach = std::max(2.0, t_ / 4.0);
    double sum = 0, weights = 0;
    for (int y = -half; y < half; ++y)
      for (int x = -half; x < half; ++x) {
        if (std::abs(x) + std::abs(y) > half) continue;
        const double w = std::max(0.0, 1.0 - std::abs(vertical ? x : y) / reach);
        if (w <= 0) continue;
        sum += w * e_.rare[e_.Index(cx + x, cy + y)];
        weights += w;
      }
    return weights > 0 ? sum / weights : 0.0;
  }

  // The example's mean luminance step between horizontal (or vertical) neighbours.
  float MeanLumaStep(bool horizontal) const {
    double sum = 0;
    long n = 0;
    for (int y = horizontal ? 0 : 1; y < e_.height; ++y)
      for (int x = horizontal ? 1 : 0; x < e_.width; ++x, ++n)
        sum += std::fabs(e_.luma[e_.Index(x, y)] - e_.luma[horizontal ? e_.Index(x - 1, y) : e_.Index(x, y - 1)]);
    return float(sum / double(std::max(1L, n)));
  }

  double UsedOverlap(const Window& w) const {
    double most = 0;
    for (const Window& u : used_) most = std::max(most, w.OverlapShare(u));
    return most;
  }

  // The brightness of the example's w x w windows (on a grid of about 3000 of them) at
  // `count` + 1 evenly spaced ranks: element k is the k / count quantile, 0 the darkest, `count`
  // the brightest.
  std::vector<double> WindowMeanQuantiles(int w, int count) const {
    const int maxX = e_.width - w, maxY = e_.height - w;
    const int step = std::max(1, int(std::ceil(std::sqrt(double(maxX + 1) * double(maxY + 1) / 3000.0))));
    std::vector<double> means;
    for (int y = 0; y <= maxY; y += step)
      for (int x = 0; x <= maxX; x += step) means.push_back(e_.WindowMean(x, y, w, w));
    std::sort(means.begin(), means.end());
    std::vector<double> q(std::size_t(count) + 1);
    for (int k = 0; k <= count; ++k)
      q[std::size_t(k)] = means[std::min(means.size() - 1, std::size_t(double(means.size() - 1) * k / count))];
    return q;
  }

 public:
  // Where each tile's patch is sought first (the top-left corner of a t x t window): tile k's
  // window lies in brightness stratum strata[k] of one per tile, and as far as it can from the
  // windows of the tiles before it and of the samples, so that the tiles' patches are spread over
  // the example and over its range of brightness. Chosen once, before the tiles, which then need
  // nothing of one another.
  void ChooseAnchors(const std::vector<int>& strata) {
    const int maxX = e_.width - t_, maxY = e_.height - t_;
    const int step = std::max(1, int(std::ceil(std::sqrt(double(maxX + 1) * double(maxY + 1) / 3000.0))));
    struct Place {
      int x, y;
      double mean;
    };
    std::vector<Place> places;
    for (int y = 0; y <= maxY; y += step)
      for (int x = 0; x <= maxX; x += step) places.push_back({x, y, e_.WindowMean(x, y, t_, t_)});
    std::vector<Placement> taken;
    for (const Window& u : used_) taken.push_back({u.x + u.side / 2 - t_ / 2, u.y + u.side / 2 - t_ / 2});
    anchors_.assign(std::size_t(TileCount()), Placement{});
    for (int k = 0; k < TileCount(); ++k) {
      const int stratum = strata[std::size_t(k)];
      const double lo = stratum == 0 ? -1.0 : strata_[std::size_t(stratum)];
      const double hi = stratum == TileCount() - 1 ? 1e9 : strata_[std::size_t(stratum) + 1];
      double farthest = -1;
      Placement chosen{maxX / 2, maxY / 2};
      for (int pass = 0; pass < 2 && farthest < 0; ++pass)  // the stratum's windows, else any
        for (const Place& p : places) {
          if (pass == 0 && (p.mean < lo || p.mean > hi)) continue;
          double nearest = 1e18;
          for (const Placement& q : taken)
            nearest = std::min(nearest, double(p.x - q.dx) * (p.x - q.dx) + double(p.y - q.dy) * (p.y - q.dy));
          if (nearest > farthest) farthest = nearest, chosen = {p.x, p.y};
        }
      anchors_[std::size_t(k)] = chosen;
      taken.push_back(chosen);
    }
    // Each block of the example belongs to the tile whose anchor window's centre lies nearest,
    // or to none where a sample's window lies nearer: a rare thing there is the owner's alone.
    const int samples = int(used_.size());
    blockOwner_.assign(std::size_t(e_.blocksWide) * std::size_t(e_.blocksHigh), kNoOwner);
    for (int by = 0; by < e_.blocksHigh; ++by)
      for (int bx = 0; bx < e_.blocksWide; ++bx) {
        const double x = (bx + 0.5) * Example::kBlock, y = (by + 0.5) * Example::kBlock;
        double nearest = 1e300;
        std::uint8_t owner = kNoOwner;
        for (int k = 0; k < samples + TileCount(); ++k) {
          const double cx = k < samples ? used_[std::size_t(k)].x + used_[std::size_t(k)].side / 2.0
                                        : anchors_[std::size_t(k - samples)].dx + t_ / 2.0;
          const double cy = k < samples ? used_[std::size_t(k)].y + used_[std::size_t(k)].side / 2.0
                                        : anchors_[std::size_t(k - samples)].dy + t_ / 2.0;
          const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          if (d < nearest) nearest = d, owner = k < samples ? kNoOwner : std::uint8_t(k - samples);
        }
        blockOwner_[std::size_t(by) * std::size_t(e_.blocksWide) + std::size_t(bx)] = owner;
      }
  }

 private:

  // The patch for the tile as it stands: the t x t windows of the example that agree best with
  // it over a ring inside its edge line, where the cut will run. Windows within half a tile of
  // the tile's anchor and within its reach are searched first, then within a tile (in tiles
  // larger than 64 texels, only windows of its brightness stratum), then those of its brightness
  // stratum anywhere, then any, each only where the window lies nearer the tile's anchor than
  // any other's; then those of its stratum wherever they lie, then all. Windows that overlap the
  // diamonds or the corner sample by more than half are passed over while others are left, and
  // windows holding other tiles' rare things fit worse.
  std::vector<Placement> PatchCandidates(int tile, int stratum) const {
    const int band = std::max(2, t_ / 4);
    struct RingTexel {
      int x, y;
      std::array<float, 3> colour;
    };
    std::vector<RingTexel> ring;
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) {
        const int d = std::min({x, y, t_ - 1 - x, t_ - 1 - y});
        if (d >= 1 && d <= band) ring.push_back({x, y, Colour(places_[std::size_t(label_[At(x, y)])], x, y)});
      }
    std::vector<RingTexel> coarseRing;
    for (std::size_t i = 0; i < ring.size(); i += 4) coarseRing.push_back(ring[i]);

    // The rare texels of other tiles' parts of the example (or of the samples'), summed over
    // blocks: a window that holds them would show one rare thing in two tiles.
    const int bw = e_.blocksWide, bh = e_.blocksHigh;
    std::vector<std::int32_t> foreign(std::size_t(bw + 1) * std::size_t(bh + 1), 0);
    for (int by = 0; by < bh; ++by) {
      std::int32_t row = 0;
      for (int bx = 0; bx < bw; ++bx) {
        const std::size_t b = std::size_t(by) * std::size_t(bw) + std::size_t(bx);
        if (blockOwner_[b] != tile) row += e_.rareInBlock[b];
        foreign[std::size_t(by + 1) * std::size_t(bw + 1) + std::size_t(bx + 1)] =
            foreign[std::size_t(by) * std::size_t(bw + 1) + std::size_t(bx + 1)] + row;
      }
    }
    auto foreignRare = [&](int px, int py) {
      const int x0 = px / Example::kBlock, y0 = py / Example::kBlock;
      const int x1 = std::min(bw, (px + t_) / Example::kBlock), y1 = std::min(bh, (py + t_) / Example::kBlock);
      auto at = [&](int x, int y) { return foreign[std::size_t(y) * std::size_t(bw + 1) + std::size_t(x)]; };
      return double(at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0));
    };
    // What a foreign rare texel adds to a window's ring error of `texels` texels.
    const double foreignCost = kForeignRareCost * e_.colourVariance / (double(t_) * double(t_));
    auto error = [&](const std::vector<RingTexel>& texels, int px, int py, double bound) {
      double sum = foreignCost * double(texels.size()) * foreignRare(px, py);
      for (const RingTexel& r : texels) {
        const std::array<float, 3> v = e_.Rgb(e_.Index(px + r.x, py + r.y));
        const float dr = v[0] - r.colour[0], dg = v[1] - r.colour[1], db = v[2] - r.colour[2];
        sum += double(dr * dr + dg * dg + db * db);
        if (sum >= bound) break;
      }
      return sum;
    };
    const int maxX = e_.width - t_, maxY = e_.height - t_;
    const std::vector<double>& q = strata_;
    const double lowest = -1, highest = 1e9;
    // Where a tile may seek: anywhere, only in its own part of the example (nearer its anchor than
    // any other tile's), or only within its reach (see WithinOwnReach).
    enum class Own { kAnywhere, kPart, kReach };
    struct Search {
      int x0, x1, y0, y1;  // the windows' top-left corners searched
      double lo, hi;       // their brightness
      double allowed;      // overlap allowed with the samples
      Own own;             // which windows of the example the tile may take
    };
    // The bound below stratum k and above stratum k - 1, open at both ends of the range.
    auto edge = [&](int k) { return k <= 0 ? lowest : k >= TileCount() ? highest : q[std::size_t(k)]; };
    const Placement& anchor = anchors_[std::size_t(tile)];
    const int near = std::max(1, t_ / 2), nearish = t_;
    // Near the anchor, tiles larger than 64 texels keep to their stratum, so that the example's
    // dark and bright parts stay in the set as they are rather than drifting to a better fit
    // nearby; small tiles take any window there (their windows' brightness differs little, and
    // held to a stratum they fitted worse and kept less of grainy examples' variation).
    const bool keepStratum = t_ > 64;
    const double nearLo = keepStratum ? edge(stratum) : lowest, nearHi = keepStratum ? edge(stratum + 1) : highest;
    const Search searches[] = {
        {std::max(0, anchor.dx - near), std::min(maxX, anchor.dx + near), std::max(0, anchor.dy - near),
         std::min(maxY, anchor.dy + near), nearLo, nearHi, 0.5, Own::kReach},
        {std::max(0, anchor.dx - nearish), std::min(maxX, anchor.dx + nearish), std::max(0, anchor.dy - nearish),
         std::min(maxY, anchor.dy + nearish), nearLo, nearHi, 0.5, Own::kPart},
        {0, maxX, 0, maxY, edge(stratum), edge(stratum + 1), 0.5, Own::kPart},
        {0, maxX, 0, maxY, edge(stratum), edge(stratum + 1), 1.01, Own::kPart},
        {0, maxX, 0, maxY, lowest, highest, 1.01, Own::kPart},
        {0, maxX, 0, maxY, edge(stratum), edge(stratum + 1), 0.5, Own::kAnywhere},
        {0, maxX, 0, maxY, lowest, highest, 1.01, Own::kAnywhere}};
    for (const Search& search : searches) {
      const double allowed = search.allowed;
      const double places = double(search.x1 - search.x0 + 1) * double(search.y1 - search.y0 + 1);
      const int step = std::max(1, int(std::ceil(std::sqrt(places / 3000.0))));
      auto admitted = [&](int px, int py) {
        if (px < search.x0 || px > search.x1 || py < search.y0 || py > search.y1) return false;
        if (search.own == Own::kPart && !NearestAnchorIs(tile, px, py)) return false;
        if (search.own == Own::kReach && !WithinOwnReach(tile, px, py)) return false;
        const double mean = e_.WindowMean(px, py, t_, t_);
        return mean >= search.lo && mean <= search.hi && UsedOverlap(Window{px, py, t_}) <= allowed;
      };
      struct Candidate {
        double error;
        int x, y;
      };
      std::vector<Candidate> best;  // the few best places on the coarse grid
      const std::size_t keep = CandidateCount(t_);
      for (int py = search.y0; py <= search.y1; py += step)
        for (int px = search.x0; px <= search.x1; px += step) {
          if (!admitted(px, py)) continue;
          const double bound = best.size() < keep ? std::numeric_limits<double>::max() : best.back().error;
          const double err = error(coarseRing, px, py, bound);
          if (err >= bound) continue;
          best.push_back({err, px, py});
          std::sort(best.begin(), best.end(), [](const Candidate& a, const Candidate& b) { return a.error < b.error; });
          if (best.size() > keep) best.pop_back();
        }
      if (best.empty()) continue;
      // Each of them refined to single texels around it, over the whole ring.
      std::vector<Placement> out;
      for (const Candidate& c : best) {
        Candidate chosen{std::numeric_limits<double>::max(), c.x, c.y};
        for (int py = std::max(0, c.y - step + 1); py <= std::min(maxY, c.y + step - 1); ++py)
          for (int px = std::max(0, c.x - step + 1); px <= std::min(maxX, c.x + step - 1); ++px) {
            if (!admitted(px, py)) continue;
            const double err = error(ring, px, py, chosen.error);
            if (err < chosen.error) chosen = {err, px, py};
          }
        const Placement p{chosen.x, chosen.y};
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
      }
      return out;
    }
    return {Placement{0, 0}};
  }

  // Whether the window at (px, py) lies nearer tile's anchor than any other tile's: each tile
  // seeks its patch in a part of the example of its own, so that no two tiles take one window.
  bool NearestAnchorIs(int tile, int px, int py) const {
    auto distance = [&](const Placement& a) { return double(px - a.dx) * (px - a.dx) + double(py - a.dy) * (py - a.dy); };
    const double own = distance(anchors_[std::size_t(tile)]);
    for (int k = 0; k < TileCount(); ++k)
      if (k != tile && distance(anchors_[std::size_t(k)]) < own) return false;
    return true;
  }
  // Whether the window at (px, py) lies within half the way from the tile's anchor to the nearest
  // other tile's anchor: the windows of two tiles then lie apart by about the anchors' spacing.
  bool WithinOwnReach(int tile, int px, int py) const {
    auto distance = [&](const Placement& a) { return double(px - a.dx) * (px - a.dx) + double(py - a.dy) * (py - a.dy); };
    const Placement& own = anchors_[std::size_t(tile)];
    double nearest = 1e300;
    for (int k = 0; k < TileCount(); ++k)
      if (k != tile) {
        const Placement& a = anchors_[std::size_t(k)];
        nearest = std::min(nearest, double(own.dx - a.dx) * (own.dx - a.dx) + double(own.dy - a.dy) * (own.dy - a.dy));
      }
    return distance(own) <= 0.25 * nearest;
  }

  // What the tile as it stands costs: every joined pair, and every texel kept from a sample.
  double Energy() const {
    double sum = 0;
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x) {
        const int a = label_[At(x, y)];
        if (a < kFirstPatch && x > 0 && y > 0 && x < t_ - 1 && y < t_ - 1) sum += SampleKeepCost(x, y);
        if (x + 1 < t_) sum += JoinCost(x, y, true, places_[std::size_t(a)], places_[std::size_t(label_[At(x + 1, y)])]);
        if (y + 1 < t_) sum += JoinCost(x, y, false, places_[std::size_t(a)], places_[std::size_t(label_[At(x, y + 1)])]);
      }
    return sum;
  }

  // Lays placement `patch` over the tile: the graph cut keeps the edge line as it is and gives
  // every other texel the old label or the patch, whichever joins at least cost.
  void LayOver(int patch, int wx0 = 0, int wy0 = 0, int wx1 = 1 << 30, int wy1 = 1 << 30) {
    const Placement& p = places_[std::size_t(patch)];
    std::vector<Keep> keep(label_.size(), Keep::kFree);
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x)
        if (EdgeDepth(x, y) == 0 || x < wx0 || y < wy0 || x >= wx1 || y >= wy1)
          keep[At(x, y)] = Keep::kOld;
    std::vector<double> keepCost(label_.size(), 0.0);
    for (int y = 0; y < t_; ++y)
      for (int x = 0; x < t_; ++x)
        if (label_[At(x, y)] < kFirstPatch) keepCost[At(x, y)] = SampleKeepCost(x, y);
    const std::vector<std::uint8_t> takesPatch = CutGrid(t_, t_, keep, keepCost, [&](int x, int y, bool horizontal) {
      const int a = label_[At(x, y)], b = label_[horizontal ? At(x + 1, y) : At(x, y + 1)];
      const Placement &pa = places_[std::size_t(a)], &pb = places_[std::size_t(b)];
      PairCost c;
      if (a == b) {
        c.cut = JoinCost(x, y, horizontal, pa, p);
      } else {
        c.oldSeam = true;
        c.oldOld = JoinCost(x, y, horizontal, pa, pb);
        c.oldNew = JoinCost(x, y, horizontal, pa, p);
        c.newOld = JoinCost(x, y, horizontal, p, pb);
      }
      return c;
    });
    for (std::size_t i = 0; i < label_.size(); ++i)
      if (takesPatch[i]) label_[i] = patch;
  }

  const Example& e_;
  int t_;
  int arm_;  // the side of the corner sample's square in each tile corner
  Tiling tiling_;
  int colours_, perSide_;  // colours per edge, tiles per side of the set
  std::array<Placement, 3> westEast_, northSouth_;  // the diamonds' centres in the example, by colour
  Placement corner_;                       // the corner sample's centre
  // Each colour's edge lines as tiles show them: column 0 and t - 1, row 0 and t - 1.
  std::vector<std::vector<std::array<float, 3>>> westLine_, eastLine_, northLine_, southLine_;
  std::array<Placement, 2> cornerSamples_;  // corner tiles: each corner colour's sample's centre
  // Corner tiles: where each line shows its second corner's sample (1) rather than its first's.
  std::vector<std::vector<std::uint8_t>> westSecond_, eastSecond_, northSecond_, southSecond_;
  std::vector<Window> used_;      // the diamonds' and the corner samples' windows
  std::vector<double> strata_;    // the bounds of the patches' brightness strata, one per tile (and one more)
  std::vector<Placement> anchors_;  // where each tile's patch is sought first (see ChooseAnchors)
  static constexpr std::uint8_t kNoOwner = 0xFF;
  std::vector<std::uint8_t> blockOwner_;  // per block of the example: the tile it belongs to (see ChooseAnchors)
  std::vector<Placement> places_;
  std::vector<int> label_;
};

// What the graph cut of one tile holds at once, per texel of the tile (measured: about 45 MB for
// a 256-texel tile), and how much the synthesis may hold in all: the example's own planes and
// the cuts its threads make side by side.
constexpr double kCutBytesPerTexel = 700;
constexpr double kSynthesisMemoryBudget = 300.0 * 1024 * 1024;

// What the example's planes take: its colours' bytes, its luminance and their summed-area table,
// and where its rare colours lie.
double ExamplePlaneBytes(const Example& e) {
  return double(e.rgb.size()) * sizeof(e.rgb[0]) + double(e.luma.size()) * sizeof(e.luma[0]) +
         double(e.lumaSums.size()) * sizeof(e.lumaSums[0]) + double(e.rare.size()) * sizeof(e.rare[0]) +
         double(e.rareInBlock.size()) * sizeof(e.rareInBlock[0]);
}

// What the set being made takes: its texels and their sources.
double SetBytes(const gfx::Image& set, const SourceMap& map) {
  return double(set.texels.size()) * sizeof(set.texels[0]) +
         double(map.x.size() + map.y.size()) * sizeof(map.x[0]);
}

// The threads that make `tiles` tiles of side `tile` when the example's planes and the set take
// `heldBytes`: `asked`, or one per core but no more than the rest of the memory budget allows
// (6 for 256-texel tiles from a small example, 1 from a 4096 x 4096 one, all 16 for 120-texel
// tiles from a small example), at least one, at most one per tile; one in a web page built
// without threads.
int WorkerCount(int asked, int tile, int tiles, double heldBytes) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;
#endif
  if (asked > 0) return std::min(asked, tiles);
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const double left = std::max(0.0, kSynthesisMemoryBudget - heldBytes);
  const int fit = int(left / (kCutBytesPerTexel * double(tile) * double(tile)));
  return std::clamp(std::min(cores, fit), 1, tiles);
}

}  // namespace

int MinimumExampleSide(int tile) { return tile + tile / 2; }

bool SynthesizeFromExample(const gfx::Image& example, const ExampleSynthesisOptions& options, gfx::Image* out,
                           std::string* error, SourceMap* source) {
  const int t = options.tile;
  if (t < 8 || t % 2 != 0) {
    if (error) *error = "the tile must be an even number of texels, at least 8";
    return false;
  }
  const int need = MinimumExampleSide(t);
  if (example.width < need || example.height < need) {
    if (error)
      *error = "the example is " + std::to_string(example.width) + " x " + std::to_string(example.height) +
               " pixels; tiles of " + std::to_string(t) + " texels need at least " + std::to_string(need) + " x " +
               std::to_string(need);
    return false;
  }
  if (options.solid && options.solid->size() != example.texels.size()) {
    if (error) *error = "the example's solidity does not match its size";
    return false;
  }
  auto stopped = [&] {
    if (!StopRequested(options.stop)) return false;
    if (error) *error = kStoppedError;
    return true;
  };
  if (stopped()) return false;
  const Example e(example, options.solid);
  Synthesis samples(e, t, options.tiling);
  std::mt19937 rng(options.seed);
  if (stopped()) return false;
  samples.ChooseSamples(rng);
  const int perSide = TilesPerSide(options.tiling), tiles = samples.TileCount();
  gfx::Image image(perSide * t, perSide * t);
  SourceMap map(perSide * t, perSide * t);
  // Each tile its own brightness stratum, shuffled, so that no row or column of the set takes
  // the brightest patches.
  std::vector<int> strata(static_cast<std::size_t>(tiles));
  for (int i = 0; i < tiles; ++i) strata[std::size_t(i)] = i;
  for (std::uint32_t i = std::uint32_t(tiles) - 1; i > 0; --i) std::swap(strata[i], strata[rng() % (i + 1)]);  // Fisher-Yates
  samples.ChooseAnchors(strata);
  // The tiles are independent: each worker takes the next one, with its own copy of the
  // samples, and writes only the tile's own texels. A stop ends every worker after its step.
  // With one thread the calling thread makes them; with more it waits for the workers and tells
  // the progress as each tile is done.
  std::atomic<int> next{0};
  int done = 0;
  std::mutex doneMutex;
  std::condition_variable tileDone;
  auto work = [&](bool tells) {
    Synthesis s = samples;
    for (int tile, before = 0; (tile = next.fetch_add(1)) < tiles; ++before) {
      const int c = tile % perSide, r = tile / perSide;
#if defined(__GLIBC__)
      // The last tile's cut was freed into this thread's malloc arena, which glibc keeps, its
      // pieces scattered: a thread that makes five or six of the 81 three-colour tiles would hold
      // more than one cut's worth, and the threads together more than the budget allows (tilegen
      // peaked at 332 MiB for the stone wall's 168-texel tiles, 271-292 with the trim). The trim costs time (1.5 to 2.5
      // times the all-core making of such a set), so sets of 16 tiles, whose threads make one or
      // two, go without it.
      if (before > 0 && tiles > 16) malloc_trim(0);
#endif
      const bool made = !StopRequested(options.stop) &&
                        s.MakeTile(c, r, strata[std::size_t(tile)], image, &map, c * t, r * t, options.stop);
      {
        const std::lock_guard<std::mutex> lock(doneMutex);
        done += made ? 1 : tiles;  // a stopped tile ends the wait at once
      }
      tileDone.notify_one();
      if (!made) return;
      if (tells && options.progress && !StopRequested(options.stop)) options.progress(double(done) / double(tiles));
    }
  };
  const int threads = WorkerCount(options.threads, t, tiles, ExamplePlaneBytes(e) + SetBytes(image, map));
  std::vector<std::thread> workers;
  for (int i = 0; i < threads && threads > 1; ++i) workers.emplace_back(work, false);
  if (workers.empty()) work(true);
  for (int told = workers.empty() ? tiles : 0; told < tiles;) {
    std::unique_lock<std::mutex> lock(doneMutex);
    tileDone.wait(lock, [&] { return done > told || done >= tiles; });
    const int now = std::min(done, tiles);
    lock.unlock();
    for (; told < now && !StopRequested(options.stop); ++told)
      if (options.progress) options.progress(double(told + 1) / double(tiles));
    if (StopRequested(options.stop)) break;
  }
  next = tiles;  // after a stop, no worker starts another tile
  for (std::thread& worker : workers) worker.join();
#if defined(__GLIBC__)
  // The workers' cuts were freed into their threads' own malloc arenas, which glibc keeps; the
  // next synthesis's threads may take other arenas, so without this each one would add its
  // cuts' memory to what the process holds.
  if (!workers.empty()) malloc_trim(0);
#endif
  if (stopped()) {
    if (error) *error = kStoppedError;
    return false;
  }
  *out = std::move(image);
  if (source) *source = std::move(map);
  return true;
}

}  // namespace synth
