// Example-based Wang tiles. The four edge samples are chosen first, from candidates whose contrast,
// brightness and detail are closest to the whole example's; then each tile's inside is taken from
// its own part of the example (a 4 x 4 division of it, shuffled by the seed), at the place there
// that agrees best with the tile's border bands, and four minimum-error cuts join the two.
// Each band stays inside its edge's triangle of the tile, so bands of different edges never meet
// except at the corner texels, and each band's width falls to one texel at the tile's corners.
#include "synth/example_synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>
#include "synth/tile_layout.h"
#include "synth/boundary_cut.h"

namespace synth {
namespace {

// The example as bytes, with the measures the samples are chosen by.
struct Example {
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> rgb;
  std::vector<float> luma;
  const std::vector<float>* solid = nullptr;  // see ExampleSynthesisOptions::solid

  Example(const gfx::Image& image, const std::vector<float>* solidity)
      : width(image.width), height(image.height), solid(solidity) {
    rgb.resize(image.texels.size());
    luma.resize(image.texels.size());
    for (std::size_t i = 0; i < image.texels.size(); ++i) {
      const std::uint32_t t = image.texels[i];
      rgb[i] = {int(gfx::RedOf(t)), int(gfx::GreenOf(t)), int(gfx::BlueOf(t))};
      luma[i] = 0.299f * float(rgb[i][0]) + 0.587f * float(rgb[i][1]) + 0.114f * float(rgb[i][2]);
    }
  }
  const std::array<int, 3>& At(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  float Luma(int x, int y) const { return luma[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  // How solid the example is at a texel that At() returned.
  float Solid(const std::array<int, 3>& texel) const {
    return solid ? (*solid)[std::size_t(&texel - rgb.data())] : 0.0f;
  }
};

// Mean and standard deviation of the luminance and its mean absolute step to the right and down,
// over a rectangle.
struct RegionMeasure {
  float mean = 0, spread = 0, detail = 0;
};

RegionMeasure Measure(const Example& e, int x0, int y0, int w, int h) {
  double sum = 0, sq = 0, steps = 0;
  long nsteps = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const double l = e.Luma(x, y);
      sum += l;
      sq += l * l;
      if (x + 1 < x0 + w) {
        steps += std::fabs(l - e.Luma(x + 1, y));
        ++nsteps;
      }
      if (y + 1 < y0 + h) {
        steps += std::fabs(l - e.Luma(x, y + 1));
        ++nsteps;
      }
    }
  const double n = double(w) * double(h), mean = sum / n;
  return {float(mean), float(std::sqrt(std::max(0.0, sq / n - mean * mean))), float(steps / double(std::max(1L, nsteps)))};
}

int SquaredDistance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return dr * dr + dg * dg + db * db;
}

// One edge colour's sample: the example point that lies on the middle of the edge.
struct EdgeSample {
  int cx = 0, cy = 0;
};

struct Synthesis {
  // What a cut pays for joining two solid texels, against squared colour distances (up to 3 * 255^2).
  static constexpr float kSolidSeam = 3000000.0f;
  const Example& e;
  int t = 64, band = 6;
  EdgeSample westEast[2], northSouth[2];

  // The widest a band may be at position k along its edge (k = 0 .. t - 1): `band`, and near the
  // corners no more than half the distance to the corner, so that bands of two edges never
  // overlap and the corners stay mostly the tile's own. West and east bands own the corner
  // texels; north and south bands stop one short of them.
  int WestEastReach(int k) const { return std::min({band, 1 + k / 2, 1 + (t - 1 - k) / 2}); }
  int NorthSouthReach(int k) const {
    return k == 0 || k == t - 1 ? 0 : std::min({band, std::max(1, k / 2), std::max(1, (t - 1 - k) / 2)});
  }

  // What the edge sample of each side shows at texel (x, y) of a tile.
  const std::array<int, 3>& West(int colour, int x, int y) const {
    const EdgeSample& s = westEast[colour];
    return e.At(s.cx + x, s.cy + y - t / 2);
  }
  const std::array<int, 3>& East(int colour, int x, int y) const {
    const EdgeSample& s = westEast[colour];
    return e.At(s.cx + x - t, s.cy + y - t / 2);
  }
  const std::array<int, 3>& North(int colour, int x, int y) const {
    const EdgeSample& s = northSouth[colour];
    return e.At(s.cx + x - t / 2, s.cy + y);
  }
  const std::array<int, 3>& South(int colour, int x, int y) const {
    const EdgeSample& s = northSouth[colour];
    return e.At(s.cx + x - t / 2, s.cy + y - t);
  }

  // The texels a cut on any side may touch, with what the side's band shows there.
  struct BandTexel {
    int x, y;
    std::array<int, 3> colour;
  };
  std::vector<BandTexel> BandTexels(int c, int r) const {
    std::vector<BandTexel> out;
    for (int k = 0; k < t; ++k) {
      for (int d = 0; d <= WestEastReach(k); ++d) {
        out.push_back({d, k, West(kColumnWest[c], d, k)});
        out.push_back({t - 1 - d, k, East(kColumnEast[c], t - 1 - d, k)});
      }
      for (int d = 0; d <= NorthSouthReach(k); ++d) {
        out.push_back({k, d, North(kRowNorth[r], k, d)});
        out.push_back({k, t - 1 - d, South(kRowSouth[r], k, t - 1 - d)});
      }
    }
    return out;
  }

  // The mean luminance step across the line a sample's edge runs along: between columns cx - 1
  // and cx of a west-east sample, rows cy - 1 and cy of a north-south one. Every border of that
  // colour shows these steps, so they should be the example's usual ones.
  float LineStep(const EdgeSample& s, bool vertical) const {
    float sum = 0;
    for (int k = -t / 2; k < t / 2; ++k)
      sum += vertical ? std::fabs(e.Luma(s.cx - 1, s.cy + k) - e.Luma(s.cx, s.cy + k))
                      : std::fabs(e.Luma(s.cx + k, s.cy - 1) - e.Luma(s.cx + k, s.cy));
    return sum / float(t);
  }

  // The example's mean luminance step between horizontal (or vertical) neighbours.
  float MeanStep(bool horizontal) const {
    double sum = 0;
    for (int y = horizontal ? 0 : 1; y < e.height; ++y)
      for (int x = horizontal ? 1 : 0; x < e.width; ++x)
        sum += std::fabs(e.Luma(x, y) - (horizontal ? e.Luma(x - 1, y) : e.Luma(x, y - 1)));
    return float(sum / (double(e.height - (horizontal ? 0 : 1)) * double(e.width - (horizontal ? 1 : 0))));
  }

  void ChooseEdgeSamples(std::mt19937& rng) {
    const RegionMeasure whole = Measure(e, 0, 0, e.width, e.height);
    const float stepAcross[2] = {std::max(MeanStep(false), 0.5f), std::max(MeanStep(true), 0.5f)};
    const float spread = std::max(whole.spread, 1.0f), detail = std::max(whole.detail, 0.5f);
    std::vector<EdgeSample> chosen;
    auto choose = [&](bool vertical) {
      // The band's rectangle around the sample's centre.
      const int w = vertical ? 2 * band + 2 : t, h = vertical ? t : 2 * band + 2;
      const int xlo = vertical ? band + 1 : t / 2, xhi = vertical ? e.width - 1 - band : e.width - t / 2;
      const int ylo = vertical ? t / 2 : band + 1, yhi = vertical ? e.height - t / 2 : e.height - 1 - band;
      EdgeSample best{(xlo + xhi) / 2, (ylo + yhi) / 2};
      float bestScore = 1e30f;
      for (int n = 0; n < 96; ++n) {
        const EdgeSample s{xlo + int(rng() % std::uint32_t(xhi - xlo + 1)), ylo + int(rng() % std::uint32_t(yhi - ylo + 1))};
        bool apart = true;  // keep the four samples from overlapping
        for (const EdgeSample& o : chosen) apart = apart && (std::abs(o.cx - s.cx) >= t / 2 || std::abs(o.cy - s.cy) >= t / 2);
        const RegionMeasure m = Measure(e, s.cx - w / 2, s.cy - h / 2, w, h);
        const float score = std::fabs(m.mean - whole.mean) / spread + std::fabs(m.spread - whole.spread) / spread +
                            std::fabs(m.detail - whole.detail) / detail +
                            3.0f * std::fabs(LineStep(s, vertical) - stepAcross[vertical]) / stepAcross[vertical] +
                            (apart ? 0.0f : 10.0f);
        if (score < bestScore) {
          bestScore = score;
          best = s;
        }
      }
      chosen.push_back(best);
      return best;
    };
    westEast[0] = choose(true);
    northSouth[0] = choose(false);
    westEast[1] = choose(true);
    northSouth[1] = choose(false);
  }

  // The top-left corner of tile (c, r)'s inside in the example: the place in `part` (a quarter of
  // the example's width and height) whose texels agree best with the tile's bands.
  std::array<int, 2> ChooseInside(int c, int r, int part) const {
    const std::vector<BandTexel> bands = BandTexels(c, r);
    const int px = part % 4, py = part / 4;
    // Places whose centre lies in the part, kept inside the example.
    const int x0 = std::clamp(px * e.width / 4 - t / 2, 0, e.width - t);
    const int x1 = std::clamp((px + 1) * e.width / 4 - t / 2 - 1, x0, e.width - t);
    const int y0 = std::clamp(py * e.height / 4 - t / 2, 0, e.height - t);
    const int y1 = std::clamp((py + 1) * e.height / 4 - t / 2 - 1, y0, e.height - t);
    const double places = double(x1 - x0 + 1) * double(y1 - y0 + 1);
    const int step = std::max(1, int(std::ceil(std::sqrt(places / 2048.0))));
    std::array<int, 2> best{x0, y0};
    long bestError = -1;
    for (int y = y0; y <= y1; y += step)
      for (int x = x0; x <= x1; x += step) {
        long error = 0;
        for (const BandTexel& b : bands) {
          error += SquaredDistance(b.colour, e.At(x + b.x, y + b.y));
          if (bestError >= 0 && error >= bestError) break;
        }
        if (bestError < 0 || error < bestError) {
          bestError = error;
          best = {x, y};
        }
      }
    return best;
  }

  // Tile (c, r) with its inside at (ix, iy), written at (ox, oy) of `out`.
  void MakeTile(int c, int r, int ix, int iy, gfx::Image& out, int ox, int oy) const {
    auto inside = [&](int x, int y) -> const std::array<int, 3>& { return e.At(ix + x, iy + y); };
    // One side's cut; `bandAt(k, d)` and `insideAt(k, d)` are what the band and the inside show
    // at depth d from the edge, at position k along it.
    auto cutAlong = [&](auto reach, auto bandAt, auto insideAt) {
      std::vector<int> lo(static_cast<std::size_t>(t)), hi(static_cast<std::size_t>(t));
      for (int k = 0; k < t; ++k) {
        hi[std::size_t(k)] = reach(k);
        lo[std::size_t(k)] = std::min(1, hi[std::size_t(k)]);
      }
      // A cut at p leaves texels 0 .. p - 1 to the band and the rest to the inside: it costs the
      // disagreement of band and inside on both texels next to it, and much more where it would
      // join a solid part of the band to a solid part of the inside.
      return MinimumErrorCut(lo, hi, [&](int k, int p) {
        if (p == 0) return 0.0f;
        const auto &b0 = bandAt(k, p - 1), &b1 = bandAt(k, p), &i0 = insideAt(k, p - 1), &i1 = insideAt(k, p);
        return float(SquaredDistance(b0, i0) + SquaredDistance(b1, i1)) + kSolidSeam * e.Solid(b0) * e.Solid(i1);
      });
    };
    using Texel = const std::array<int, 3>&;
    auto weReach = [&](int k) { return WestEastReach(k); };
    auto nsReach = [&](int k) { return NorthSouthReach(k); };
    const int w = kColumnWest[c], ea = kColumnEast[c], n = kRowNorth[r], s = kRowSouth[r];
    const std::vector<int> west = cutAlong(weReach, [&](int k, int d) -> Texel { return West(w, d, k); },
                                           [&](int k, int d) -> Texel { return inside(d, k); });
    const std::vector<int> east = cutAlong(weReach, [&](int k, int d) -> Texel { return East(ea, t - 1 - d, k); },
                                           [&](int k, int d) -> Texel { return inside(t - 1 - d, k); });
    const std::vector<int> north = cutAlong(nsReach, [&](int k, int d) -> Texel { return North(n, k, d); },
                                            [&](int k, int d) -> Texel { return inside(k, d); });
    const std::vector<int> south = cutAlong(nsReach, [&](int k, int d) -> Texel { return South(s, k, t - 1 - d); },
                                            [&](int k, int d) -> Texel { return inside(k, t - 1 - d); });
    for (int y = 0; y < t; ++y)
      for (int x = 0; x < t; ++x) {
        const std::array<int, 3>* v = nullptr;
        if (x < west[std::size_t(y)]) v = &West(w, x, y);
        else if (t - 1 - x < east[std::size_t(y)]) v = &East(ea, x, y);
        else if (y < north[std::size_t(x)]) v = &North(n, x, y);
        else if (t - 1 - y < south[std::size_t(x)]) v = &South(s, x, y);
        else v = &inside(x, y);
        out.at(ox + x, oy + y) = gfx::PackArgb(0xFF, std::uint32_t((*v)[0]), std::uint32_t((*v)[1]), std::uint32_t((*v)[2]));
      }
  }
};

}  // namespace

int MinimumExampleSide(int tile) { return tile + tile / 2; }

bool SynthesizeFromExample(const gfx::Image& example, const ExampleSynthesisOptions& options, gfx::Image* out,
                           std::string* error) {
  const int t = options.tile;
  if (t < 4 || options.band < 1) {
    if (error) *error = "the tile must be at least 4 texels and the band at least 1";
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
  const Example e(example, options.solid);
  Synthesis s{e, t, std::min(options.band, t / 4), {}, {}};
  std::mt19937 rng(options.seed);
  s.ChooseEdgeSamples(rng);
  // Each tile's inside comes from its own sixteenth of the example, so that together the insides
  // show all of it: its colours, its contrast and how they vary across it.
  std::array<int, 16> parts;
  std::iota(parts.begin(), parts.end(), 0);
  for (std::uint32_t i = 15; i > 0; --i) std::swap(parts[i], parts[rng() % (i + 1)]);  // Fisher-Yates
  gfx::Image image(4 * t, 4 * t);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const std::array<int, 2> at = s.ChooseInside(c, r, parts[std::size_t(c + 4 * r)]);
      s.MakeTile(c, r, at[0], at[1], image, c * t, r * t);
    }
  *out = std::move(image);
  return true;
}

}  // namespace synth
