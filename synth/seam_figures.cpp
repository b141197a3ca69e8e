// The layout is drawn as indices into the tile set, so that every layout pair can be traced to its
// two tile-set texels; the autocorrelations are direct sums over the lags they need.
#include "synth/seam_figures.h"

#include <algorithm>
#include <cmath>
#include "synth/random_arrangement.h"

namespace synth {
namespace {

constexpr int kLayoutSide = 1024;  // about this many texels a side
// A fixed seed gives every call the same random map for a given number of cells, so the figures of
// two sets with equal tile sizes differ by their texels and not by the arrangement.
constexpr std::uint32_t kLayoutSeed = 2003;
constexpr std::uint8_t kEast = 1, kSouth = 2;

// Drops the top byte, so it takes no part in a comparison; the 24 bits left let `key` pack two
// colours into 48 bits without overlap.
std::uint32_t Rgb(std::uint32_t t) { return t & 0xFFFFFFu; }

float Luma(std::uint32_t t) {
  return 0.299f * float(gfx::RedOf(t)) + 0.587f * float(gfx::GreenOf(t)) + 0.114f * float(gfx::BlueOf(t));
}

std::vector<float> Lumas(const gfx::Image& image) {
  std::vector<float> l(image.texels.size());
  for (std::size_t i = 0; i < l.size(); ++i) l[i] = Luma(image.texels[i]);
  return l;
}

// a / b, or 1 when both are 0 (nothing to compare), or a large number when only b is.
double Ratio(double a, double b) {
  // On a flat example, joined pairs with a visible step give 1e9 here, which is over
  // kMaxSeamContrast, so the set fails; joined pairs without a step give 1 and pass.
  if (b > 1e-9) return a / b;
  return a > 1e-9 ? 1e9 : 1.0;
}

// Four partial sums take every fourth product each, so no addition waits for the one before it;
// leftovers go to s0. With n = 10 the main loop covers 0 to 7 and the tail 8 and 9. The sums are
// double because a float total would lose small products over long rows.
double Dot(const float* a, const float* b, int n) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += double(a[i] * b[i]);
    s1 += double(a[i + 1] * b[i + 1]);
    s2 += double(a[i + 2] * b[i + 2]);
    s3 += double(a[i + 3] * b[i + 3]);
  }
  for (; i < n; ++i) s0 += double(a[i] * b[i]);
  return (s0 + s1) + (s2 + s3);
}

// Luminance autocorrelation of a w x h picture along x and along y, at lags 1..maxLag and at
// `far`; 0 at a lag with no pairs or on a flat picture.
struct Autocorrelation {
  std::vector<double> x, y;  // index = lag, 1..maxLag
  double farX = 0, farY = 0;
};

Autocorrelation Correlate(const std::vector<float>& luma, int w, int h, int maxLagX, int maxLagY, int farX, int farY) {
  Autocorrelation a;
  // One entry more than the lags, so that the index is the lag; entry 0 stays 0 and is never read.
  a.x.assign(std::size_t(maxLagX) + 1, 0.0);
  a.y.assign(std::size_t(maxLagY) + 1, 0.0);
  double sum = 0, sq = 0;
  for (float v : luma) sum += v, sq += double(v) * v;
  const double n = double(luma.size()), mean = sum / n, variance = sq / n - mean * mean;
  // Written as a negation so that a NaN variance, as from an empty picture (0 / 0), also returns
  // here with every lag at 0 instead of being divided by below.
  if (!(variance > 1e-9)) return a;
  std::vector<float> c(luma.size());
  // With the mean taken off, the average product of two texels a lag apart is their covariance;
  // divided by the variance it is near 1 for a repeat and near 0 for unrelated texels.
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = float(luma[i] - mean);
  auto alongX = [&](int d) {
    // A lag as wide as the picture leaves no pairs and would divide by zero below. This happens
    // when the example is no larger than a tile.
    if (d <= 0 || d >= w) return 0.0;
    double s = 0;
    for (int row = 0; row < h; ++row) {
      const float* r = c.data() + std::size_t(row) * std::size_t(w);
      s += Dot(r, r + d, w - d);
    }
    // Divides by the pairs really summed, w - d in each row, so a long lag is not pulled towards 0
    // for having fewer of them. Pairs do not wrap here, unlike the steps across the layout's
    // sides.
    return s / (double(h) * double(w - d) * variance);
  };
  auto alongY = [&](int d) {
    if (d <= 0 || d >= h) return 0.0;
    double s = 0;
    // Multiplies whole rows with the rows d below them, so memory is read in order rather than
    // down each column.
    for (int row = 0; row + d < h; ++row)
      s += Dot(c.data() + std::size_t(row) * std::size_t(w), c.data() + std::size_t(row + d) * std::size_t(w), w);
    return s / (double(h - d) * double(w) * variance);
  };
  for (int d = 1; d <= maxLagX; ++d) a.x[std::size_t(d)] = alongX(d);
  for (int d = 1; d <= maxLagY; ++d) a.y[std::size_t(d)] = alongY(d);
  a.farX = alongX(farX);
  a.farY = alongY(farY);
  return a;
}

// Negative values are cut to 0 lag by lag, so a dip at one lag cannot cancel the correlation at
// another: 0.8, 0.3, -0.2 along x sums to 1.1, and with 0.5 along y the result is 0.8.
double CorrelationLength(const Autocorrelation& a) {
  double x = 0, y = 0;
  for (std::size_t d = 1; d < a.x.size(); ++d) x += std::max(0.0, a.x[d]);
  for (std::size_t d = 1; d < a.y.size(); ++d) y += std::max(0.0, a.y[d]);
  return (x + y) / 2;
}

// The standard deviation of `luma` (w x h) after a box blur of radius kBlurRadius: over every
// texel wrapping at the sides, or only where the box lies inside the picture; 0 where none does.
constexpr int kBlurRadius = 16;
double BlurredDeviation(const std::vector<float>& luma, int w, int h, bool wrap) {
  const int r = kBlurRadius, side = 2 * r + 1;
  if (!wrap && (w < side || h < side)) return 0;
  // Summed-area table over the picture, extended by r on each side when it wraps.
  const int pad = wrap ? r : 0, sw = w + 2 * pad, sh = h + 2 * pad;
  std::vector<double> sat(std::size_t(sw + 1) * std::size_t(sh + 1), 0.0);
  auto at = [&](int x, int y) -> double& { return sat[std::size_t(y) * std::size_t(sw + 1) + std::size_t(x)]; };
  for (int y = 0; y < sh; ++y) {
    double row = 0;
    const int sy = ((y - pad) % h + h) % h;
    for (int x = 0; x < sw; ++x) {
      row += luma[std::size_t(sy) * std::size_t(w) + std::size_t(((x - pad) % w + w) % w)];
      at(x + 1, y + 1) = at(x + 1, y) + row;
    }
  }
  double sum = 0, sq = 0;
  long n = 0;
  const double area = double(side) * double(side);
  for (int y = 0; y + side <= sh; ++y)
    for (int x = 0; x + side <= sw; ++x) {
      const double m = (at(x + side, y + side) - at(x, y + side) - at(x + side, y) + at(x, y)) / area;
      sum += m, sq += m * m, ++n;
    }
  const double mean = sum / double(n);
  return std::sqrt(std::max(0.0, sq / double(n) - mean * mean));
}

// The figures from the joined pairs and the two pictures' luminance.
SeamFigures Figures(const SeamLayout& layout, const std::vector<std::uint8_t>& joined, const gfx::Image& tileSet,
                    const gfx::Image& example) {
  SeamFigures f;
  const std::vector<float> setLuma = Lumas(tileSet), exampleLuma = Lumas(example);
  const int ew = example.width, eh = example.height;

  // The example's steps between neighbours: their mean and 95th percentile.
  std::vector<float> steps;
  steps.reserve(std::size_t(2) * exampleLuma.size());
  for (int y = 0; y < eh; ++y)
    for (int x = 0; x < ew; ++x) {
      const float l = exampleLuma[std::size_t(y) * ew + x];
      if (x + 1 < ew) steps.push_back(std::fabs(l - exampleLuma[std::size_t(y) * ew + x + 1]));
      if (y + 1 < eh) steps.push_back(std::fabs(l - exampleLuma[std::size_t(y + 1) * ew + x]));
    }
  double stepSum = 0;
  for (float s : steps) stepSum += s;
  const double exampleMean = stepSum / double(steps.size());
  const auto p95At = steps.begin() + std::ptrdiff_t(double(steps.size() - 1) * 0.95);
  std::nth_element(steps.begin(), p95At, steps.end());
  const float p95 = *p95At;

  // The steps across the joined pairs.
  const int w = layout.width, h = layout.height;
  double joinedSum = 0;
  long above = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t p = std::size_t(y) * w + x;
      const float l = setLuma[std::size_t(layout.texel[p])];
      const std::size_t east = std::size_t(y) * w + (x + 1) % w, south = std::size_t((y + 1) % h) * w + x;
      for (const auto& [bit, q] : {std::pair{kEast, east}, std::pair{kSouth, south}}) {
        if (!(joined[p] & bit)) continue;
        const float step = std::fabs(l - setLuma[std::size_t(layout.texel[q])]);
        joinedSum += step;
        above += step > p95;
        ++f.joinedPairs;
      }
    }
  f.pairs = 2L * w * h;
  if (f.joinedPairs > 0) {
    f.seamContrast = Ratio(joinedSum / double(f.joinedPairs), exampleMean);
    f.seamP95Share = double(above) / double(f.joinedPairs);
  }

  // Autocorrelation of the layout and of the example, up to half a tile and at one tile.
  std::vector<float> layoutLuma(layout.texel.size());
  for (std::size_t i = 0; i < layoutLuma.size(); ++i) layoutLuma[i] = setLuma[std::size_t(layout.texel[i])];
  const int tw = layout.tileWidth, th = layout.tileHeight;
  const Autocorrelation laid = Correlate(layoutLuma, w, h, tw / 2, th / 2, tw, th);
  const Autocorrelation own = Correlate(exampleLuma, ew, eh, tw / 2, th / 2, tw, th);
  f.exampleCorrelationLength = CorrelationLength(own);
  f.correlationLength = Ratio(CorrelationLength(laid), f.exampleCorrelationLength);
  f.latticePeak = (laid.farX + laid.farY) / 2 - (own.farX + own.farY) / 2;
  const double exampleDeviation = BlurredDeviation(exampleLuma, ew, eh, false);
  if (exampleDeviation > 0) f.lowFrequencyDeviation = Ratio(BlurredDeviation(layoutLuma, w, h, true), exampleDeviation);
  return f;
}

bool CheckInputs(const gfx::Image& example, const SeamLayout& layout, int tilesPerSide, std::string* error) {
  if (layout.texel.empty()) {
    *error = "the tile set is too small for the seam figures (sides multiples of " + std::to_string(tilesPerSide) +
             ", tiles of at least 8 texels)";
    return false;
  }
  if (example.width < 2 || example.height < 2) {
    *error = "the example is smaller than 2 x 2 texels";
    return false;
  }
  return true;
}

}  // namespace

SeamLayout LayOut(const gfx::Image& tileSet, Tiling tiling) {
  SeamLayout layout;
  const int n = TilesPerSide(tiling);
  if (tileSet.width % n != 0 || tileSet.height % n != 0) return layout;
  const int tw = tileSet.width / n, th = tileSet.height / n;
  if (tw < 8 || th < 8) return layout;
  const int cells = std::clamp(kLayoutSide / std::max(tw, th), 4, 16);
  const std::vector<int> arrangement = RandomArrangement(cells, kLayoutSeed, tiling);
  layout.width = cells * tw;
  layout.height = cells * th;
  layout.tileWidth = tw;
  layout.tileHeight = th;
  layout.texel.resize(std::size_t(layout.width) * std::size_t(layout.height));
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x) {
      const int tile = arrangement[std::size_t((y / th) * cells + x / tw)];
      const int sx = (tile % n) * tw + x % tw, sy = (tile / n) * th + y % th;
      layout.texel[std::size_t(y) * layout.width + x] = std::int32_t(sy * tileSet.width + sx);
    }
  return layout;
}

std::vector<std::uint8_t> JoinedBySources(const SeamLayout& layout, const SourceMap& sources) {
  const int w = layout.width, h = layout.height;
  std::vector<std::uint8_t> joined(layout.texel.size(), 0);
  // Continued when b's source is a's moved by (dx, dy); a texel outside the map counts as unknown.
  auto continued = [&](std::int32_t a, std::int32_t b, int dx, int dy) {
    // The cast turns a negative index into a huge one, so one comparison covers both ends. Only x
    // is checked; y must be as long, which MeasureSeams makes sure of.
    if (std::size_t(a) >= sources.x.size() || std::size_t(b) >= sources.x.size()) return false;
    const std::int32_t ax = sources.x[std::size_t(a)], ay = sources.y[std::size_t(a)];
    const std::int32_t bx = sources.x[std::size_t(b)], by = sources.y[std::size_t(b)];
    if (ax < 0 || ay < 0 || bx < 0 || by < 0) return false;
    // The example does not wrap: a source in its last column followed by one in column 0 counts as
    // joined.
    return bx == ax + dx && by == ay + dy;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t p = std::size_t(y) * w + x;
      const std::int32_t a = layout.texel[p];
      if (!continued(a, layout.texel[std::size_t(y) * w + (x + 1) % w], 1, 0)) joined[p] |= kEast;
      if (!continued(a, layout.texel[std::size_t((y + 1) % h) * w + x], 0, 1)) joined[p] |= kSouth;
    }
  return joined;
}

std::vector<std::uint8_t> JoinedByColours(const SeamLayout& layout, const gfx::Image& tileSet,
                                          const gfx::Image& example) {
  // Every pair of colours that stands side by side in the example, one sorted list per direction.
  auto key = [](std::uint32_t a, std::uint32_t b) { return (std::uint64_t(Rgb(a)) << 24) | Rgb(b); };
  // A pair is ordered and belongs to one direction: red left of blue says nothing about blue left
  // of red, nor about red above blue.
  std::vector<std::uint64_t> eastPairs, southPairs;
  eastPairs.reserve(example.texels.size());
  southPairs.reserve(example.texels.size());
  for (int y = 0; y < example.height; ++y)
    for (int x = 0; x < example.width; ++x) {
      if (x + 1 < example.width) eastPairs.push_back(key(example.at(x, y), example.at(x + 1, y)));
      if (y + 1 < example.height) southPairs.push_back(key(example.at(x, y), example.at(x, y + 1)));
    }
  for (std::vector<std::uint64_t>* pairs : {&eastPairs, &southPairs}) {
    // Sorting must come first: unique drops only adjacent duplicates, and the binary search in
    // `seen` needs sorted lists.
    std::sort(pairs->begin(), pairs->end());
    pairs->erase(std::unique(pairs->begin(), pairs->end()), pairs->end());
  }
  auto seen = [&](const std::vector<std::uint64_t>& pairs, std::int32_t a, std::int32_t b) {
    return std::binary_search(pairs.begin(), pairs.end(),
                              key(tileSet.texels[std::size_t(a)], tileSet.texels[std::size_t(b)]));
  };
  // Pairs inside a tile are looked up once per tile-set texel, however often the tile occurs.
  const int sw = tileSet.width, sh = tileSet.height, tw = layout.tileWidth, th = layout.tileHeight;
  std::vector<std::uint8_t> inside(tileSet.texels.size(), 0);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const std::int32_t a = y * sw + x;
      // A tile's last column and row are left out, since their neighbour depends on the cell next
      // door. The test runs before the lookup, so a + 1 stays in the tile and, in the line below,
      // a + sw stays in the set.
      if (x % tw + 1 < tw && !seen(eastPairs, a, a + 1)) inside[std::size_t(a)] |= kEast;
      if (y % th + 1 < th && !seen(southPairs, a, a + sw)) inside[std::size_t(a)] |= kSouth;
    }
  const int w = layout.width, h = layout.height;
  std::vector<std::uint8_t> joined(layout.texel.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t p = std::size_t(y) * w + x;
      const std::int32_t a = layout.texel[p];
      // Inside a tile the layout neighbour is also the set neighbour, so the stored bit holds; at
      // 64 texels this covers columns 0 to 62, and column 63 is looked up against the tile that
      // meets it.
      if (x % tw + 1 < tw) joined[p] |= inside[std::size_t(a)] & kEast;
      else if (!seen(eastPairs, a, layout.texel[std::size_t(y) * w + (x + 1) % w])) joined[p] |= kEast;
      if (y % th + 1 < th) joined[p] |= inside[std::size_t(a)] & kSouth;
      else if (!seen(southPairs, a, layout.texel[std::size_t((y + 1) % h) * w + x])) joined[p] |= kSouth;
    }
  return joined;
}

bool MeasureSeams(const gfx::Image& tileSet, const SourceMap& sources, const gfx::Image& example, SeamFigures* out,
                  std::string* error, Tiling tiling) {
  const SeamLayout layout = LayOut(tileSet, tiling);
  if (!CheckInputs(example, layout, TilesPerSide(tiling), error)) return false;
  if (sources.width != tileSet.width || sources.height != tileSet.height ||
      sources.x.size() != tileSet.texels.size() || sources.y.size() != tileSet.texels.size()) {
    *error = "the source map is " + std::to_string(sources.width) + " x " + std::to_string(sources.height) +
             ", not the tile set's size";
    return false;
  }
  *out = Figures(layout, JoinedBySources(layout, sources), tileSet, example);
  return true;
}

bool FindSeams(const gfx::Image& tileSet, const gfx::Image& example, SeamFigures* out, std::string* error,
               Tiling tiling) {
  const SeamLayout layout = LayOut(tileSet, tiling);
  if (!CheckInputs(example, layout, TilesPerSide(tiling), error)) return false;
  *out = Figures(layout, JoinedByColours(layout, tileSet, example), tileSet, example);
  return true;
}

}  // namespace synth
