// The Gaussian form of the tile set and its tables: colour axes from the covariance, per axis a
// histogram of the set's values that gives each texel its rank (hence its Gaussian value), and
// per mip level the rank-for-rank map from that level's Gaussian values back to its own values.
#include "src/histogram_transform.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>
#include <boost/math/special_functions/erf.hpp>
#include <glm/geometric.hpp>
#include "image/mip_chain.h"

namespace {

// Bins of the histograms over [0, 1]: fine enough that a bin is far below one level of a byte.
constexpr int kBins = 4096;
// The Gaussian every axis becomes: mean 1/2, deviation 1/6 (three deviations reach 0 and 1).
constexpr double kMean = 0.5, kDeviation = 1.0 / 6.0;

// Counts of values in [0, 1] over kBins bins, read as a continuous distribution (uniform within
// a bin): the fraction at or below a value and the value at a fraction.
class Histogram {
 public:
  Histogram() : counts_(kBins, 0), below_(kBins + 1, 0) {}
  static int Bin(double x) { return std::clamp(int(x * kBins), 0, kBins - 1); }
  void Add(double x) { ++counts_[std::size_t(Bin(x))]; }
  void Finish() {
    for (int b = 0; b < kBins; ++b) below_[std::size_t(b) + 1] = below_[std::size_t(b)] + counts_[std::size_t(b)];
  }
  double Total() const { return double(below_.back()); }
  double Below(int bin) const { return double(below_[std::size_t(bin)]); }
  double Count(int bin) const { return double(counts_[std::size_t(bin)]); }
  double Cdf(double x) const {
    const double position = std::clamp(x, 0.0, 1.0) * kBins;
    const int b = Bin(x);
    return (Below(b) + (position - b) * Count(b)) / Total();
  }
  double Quantile(double fraction) const {
    const double target = std::clamp(fraction, 0.0, 1.0) * Total();
    // The first bin whose upper end reaches the target and that holds something.
    auto it = std::lower_bound(below_.begin() + 1, below_.end(), target);
    int b = std::clamp(int(it - below_.begin()) - 1, 0, kBins - 1);
    while (b + 1 < kBins && Count(b) == 0) ++b;
    const double inside = Count(b) > 0 ? (target - Below(b)) / Count(b) : 0.0;
    return (b + std::clamp(inside, 0.0, 1.0)) / kBins;
  }

 private:
  std::vector<std::uint64_t> counts_;
  std::vector<std::uint64_t> below_;
};

// A fraction in [0, 1) from a texel's index: where in its bin a value falls, so that equal
// values spread over their bin's share of the Gaussian in no spatial order.
double IndexJitter(std::uint64_t index) {
  std::uint64_t h = index * 0x9e3779b97f4a7c15ull;
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  h ^= h >> 31;
  return double(h >> 11) * (1.0 / 9007199254740992.0);
}

glm::dvec3 Rgb(std::uint32_t texel) {
  return glm::dvec3(gfx::RedOf(texel), gfx::GreenOf(texel), gfx::BlueOf(texel)) / 255.0;
}

std::uint32_t Byte(double x) { return std::uint32_t(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); }

// Eigenvectors of a symmetric 3 x 3 matrix by Jacobi rotations: the columns of `vectors`, with
// the eigenvalues on the diagonal of `a` when it returns.
void SymmetricEigen(glm::dmat3& a, glm::dmat3& vectors) {
  vectors = glm::dmat3(1.0);
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off < 1e-30) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        glm::dmat3 r(1.0);
        r[p][p] = c, r[q][q] = c, r[q][p] = s, r[p][q] = -s;  // r[column][row]
        a = glm::transpose(r) * a * r;
        vectors = vectors * r;
      }
  }
}

}  // namespace

double NormalQuantile(double probability) {
  return std::sqrt(2.0) * boost::math::erf_inv(2.0 * std::clamp(probability, 1e-12, 1.0 - 1e-12) - 1.0);
}

double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

namespace {

// GaussianByte's table: [0, 1] in equal cells narrower than the gap between any two byte
// boundaries (the narrowest, in the tails, is about 1e-4 wide), so at most one falls in a cell.
// Each cell holds the byte at its low end, the boundary inside it (above 1 when none is), and the
// boundary within a hair of it, inside or just outside (where the quantile itself decides).
constexpr int kCells = 1 << 16;
// Closer to a boundary than the two functions' rounding could tell apart.
constexpr double kHair = 1e-11;
struct GaussianCell {
  double boundary;
  double nearBoundary;
  std::uint32_t byte;
};

std::vector<GaussianCell> MakeGaussianCells() {
  // Boundary k (1 to 255) is where the value times 255 reaches k - 1/2.
  std::array<double, 257> boundaries;
  boundaries[0] = -2.0;
  for (int k = 1; k <= 255; ++k) boundaries[std::size_t(k)] = NormalCdf(((k - 0.5) / 255.0 - kMean) / kDeviation);
  boundaries[256] = 2.0;
  std::vector<GaussianCell> cells(kCells + 1);
  std::size_t next = 1;  // the first boundary above the cell's low end
  for (int i = 0; i <= kCells; ++i) {
    const double low = double(i) / kCells, high = double(i + 1) / kCells;
    while (boundaries[next] <= low) ++next;
    GaussianCell& cell = cells[std::size_t(i)];
    cell.byte = std::uint32_t(next - 1);
    cell.boundary = boundaries[next] < high ? boundaries[next] : 2.0;
    assert((boundaries[next + 1] >= high || next == 256) && "two boundaries in one cell: more cells are needed");
    const double before = boundaries[next - 1], after = boundaries[next];
    cell.nearBoundary = after < high + kHair ? after : low - before < kHair ? before : 2.0;
  }
  return cells;
}

}  // namespace

std::uint32_t GaussianByte(double probability) {
  static const std::vector<GaussianCell> kCellsTable = MakeGaussianCells();
  const double p = probability > 0.0 ? std::min(probability, 1.0) : 0.0;
  const GaussianCell& cell = kCellsTable[std::size_t(p * kCells)];
  if (std::fabs(p - cell.nearBoundary) < kHair) return Byte(kMean + kDeviation * NormalQuantile(probability));
  return cell.byte + std::uint32_t(p >= cell.boundary);
}

std::array<glm::vec3, 3> ColourAxes(const gfx::Image& image) {
  glm::dvec3 mean(0.0);
  for (std::uint32_t t : image.texels) mean += Rgb(t);
  mean /= double(std::max<std::size_t>(image.texels.size(), 1));
  glm::dmat3 covariance(0.0);
  for (std::uint32_t t : image.texels) {
    const glm::dvec3 d = Rgb(t) - mean;
    covariance += glm::outerProduct(d, d);
  }
  glm::dmat3 vectors;
  SymmetricEigen(covariance, vectors);
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int x, int y) { return covariance[x][x] > covariance[y][y]; });
  std::array<glm::vec3, 3> axes;
  for (int i = 0; i < 3; ++i) {
    glm::dvec3 v = vectors[order[i]];
    if (v.x + v.y + v.z < 0) v = -v;
    axes[std::size_t(i)] = glm::vec3(v);
  }
  return axes;
}

GaussianTileSet MakeGaussianTileSet(const gfx::Image& tileSet) {
  GaussianTileSet out;
  if (tileSet.empty()) return out;
  const std::array<glm::vec3, 3> axesF = ColourAxes(tileSet);
  const glm::dvec3 axes[3] = {glm::dvec3(axesF[0]), glm::dvec3(axesF[1]), glm::dvec3(axesF[2])};
  auto onAxes = [&](std::uint32_t t) {
    const glm::dvec3 rgb = Rgb(t);
    return glm::dvec3(glm::dot(axes[0], rgb), glm::dot(axes[1], rgb), glm::dot(axes[2], rgb));
  };
  // Each axis's range over the set, so that its values fill [0, 1].
  glm::dvec3 low(1e30), high(-1e30);
  for (std::uint32_t t : tileSet.texels) {
    const glm::dvec3 p = onAxes(t);
    low = glm::min(low, p), high = glm::max(high, p);
  }
  const glm::dvec3 range = glm::max(high - low, glm::dvec3(1.0 / 255.0));
  auto project = [&](std::uint32_t t) { return (onAxes(t) - low) / range; };

  // Level 0: each texel's rank on each axis, as a Gaussian value.
  Histogram level0[3];
  for (std::uint32_t t : tileSet.texels) {
    const glm::dvec3 s = project(t);
    for (int c = 0; c < 3; ++c) level0[c].Add(s[c]);
  }
  for (Histogram& h : level0) h.Finish();
  gfx::Image gaussian(tileSet.width, tileSet.height);
  for (std::size_t i = 0; i < tileSet.texels.size(); ++i) {
    const glm::dvec3 s = project(tileSet.texels[i]);
    std::uint32_t bytes[3];
    for (int c = 0; c < 3; ++c) {
      const int b = Histogram::Bin(s[c]);
      const double rank = level0[c].Below(b) + level0[c].Count(b) * IndexJitter(i * 3 + std::uint64_t(c));
      bytes[c] = GaussianByte(rank / level0[c].Total());
    }
    gaussian.texels[i] = gfx::PackArgb(gfx::AlphaOf(tileSet.texels[i]), bytes[0], bytes[1], bytes[2]);
  }
  out.levels.push_back(std::move(gaussian));
  while (out.levels.back().width > 1 || out.levels.back().height > 1)
    out.levels.push_back(gfx::HalveImage(out.levels.back()));

  // Per level, the map from its Gaussian values to the set's own values of the same rank, with
  // the set's own chain made level by level beside it.
  const int levels = int(out.levels.size());
  int rows = 1;
  while (rows < levels) rows *= 2;
  out.table = gfx::Image(kHistogramTableWidth, rows);
  gfx::Image own;  // level L of the set's own chain, from level 1 on (level 0 is the set, not copied)
  for (int level = 0; level < levels; ++level) {
    if (level > 0) own = gfx::HalveImage(level == 1 ? tileSet : own);
    Histogram gauss[3], values[3];
    for (std::uint32_t t : out.levels[std::size_t(level)].texels) {
      const glm::dvec3 g = Rgb(t);
      for (int c = 0; c < 3; ++c) gauss[c].Add(g[c]);
    }
    for (std::uint32_t t : (level == 0 ? tileSet : own).texels) {
      const glm::dvec3 s = project(t);
      for (int c = 0; c < 3; ++c) values[c].Add(s[c]);
    }
    for (int c = 0; c < 3; ++c) gauss[c].Finish(), values[c].Finish();
    for (int k = 0; k < kHistogramTableWidth; ++k) {
      const double g = double(k) / double(kHistogramTableWidth - 1);
      std::uint32_t bytes[3];
      for (int c = 0; c < 3; ++c) bytes[c] = Byte(values[c].Quantile(gauss[c].Cdf(g)));
      out.table.at(k, level) = gfx::PackArgb(255, bytes[0], bytes[1], bytes[2]);
    }
  }
  for (int row = levels; row < rows; ++row)
    for (int k = 0; k < kHistogramTableWidth; ++k) out.table.at(k, row) = out.table.at(k, levels - 1);

  // rgb = sum over axes of (low + value * range) * axis.
  glm::dvec3 offset(0.0);
  for (int c = 0; c < 3; ++c) {
    out.colour[c] = glm::vec4(glm::vec3(axes[c] * range[c]), 0.0f);
    offset += axes[c] * low[c];
  }
  out.colour[3] = glm::vec4(glm::vec3(offset), float(levels));
  return out;
}
