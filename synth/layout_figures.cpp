// The layout is never drawn: every figure follows from how often each tile occurs, the tiles' own
// texels and, for the steps across cell borders, the pairs of tiles that meet.
#include "synth/layout_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include "synth/random_arrangement.h"

namespace synth {
namespace {

constexpr int kMapSide = 64;
constexpr int kSpreadBlock = 12;

double Luma(std::uint32_t t) {
  return 0.299 * gfx::RedOf(t) + 0.587 * gfx::GreenOf(t) + 0.114 * gfx::BlueOf(t);
}

// Mean and standard deviation of each channel, from weighted sums.
struct ChannelStats {
  std::array<double, 3> sum{}, sq{};
  double weight = 0;
  void Add(std::uint32_t t, double w) {
    const double v[3] = {double(gfx::RedOf(t)), double(gfx::GreenOf(t)), double(gfx::BlueOf(t))};
    for (int i = 0; i < 3; ++i) {
      sum[std::size_t(i)] += w * v[i];
      sq[std::size_t(i)] += w * v[i] * v[i];
    }
    weight += w;
  }
  double Mean(int i) const { return sum[std::size_t(i)] / weight; }
  double Spread(int i) const { return std::sqrt(std::max(0.0, sq[std::size_t(i)] / weight - Mean(i) * Mean(i))); }
};

}  // namespace

LayoutFigures MeasureLayout(const gfx::Image& tileSet, const gfx::Image* example, Tiling tiling) {
  LayoutFigures f;
  const int perSide = TilesPerSide(tiling), tiles = perSide * perSide;
  const int tw = tileSet.width / perSide, th = tileSet.height / perSide;
  if (tw < 8 || th < 8) return f;
  auto luma = [&](int tile, int x, int y) { return Luma(tileSet.at((tile % perSide) * tw + x, (tile / perSide) * th + y)); };

  // The arrangement: which tile each cell shows, from a random map read as the lookup reads it.
  const std::vector<int> cell = RandomArrangement(kMapSide, 2003, tiling);
  std::vector<double> count(std::size_t(tiles), 0.0);
  for (int tile : cell) count[std::size_t(tile)] += 1;
  const double cells = double(kMapSide * kMapSide);

  // Steps inside cells: each tile's own, as often as it occurs.
  double innerSum = 0, innerCount = 0;
  for (int tile = 0; tile < tiles; ++tile) {
    double sum = 0, n = 0;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        if (x + 1 < tw) sum += std::fabs(luma(tile, x, y) - luma(tile, x + 1, y)), n += 1;
        if (y + 1 < th) sum += std::fabs(luma(tile, x, y) - luma(tile, x, y + 1)), n += 1;
      }
    innerSum += count[std::size_t(tile)] * sum;
    innerCount += count[std::size_t(tile)] * n;
  }
  // Steps across cell borders: every cell against its east and south neighbours, wrapping.
  double borderSum = 0, borderCount = 0;
  for (int j = 0; j < kMapSide; ++j)
    for (int i = 0; i < kMapSide; ++i) {
      const int a = cell[std::size_t(j * kMapSide + i)];
      const int east = cell[std::size_t(j * kMapSide + (i + 1) % kMapSide)];
      const int south = cell[std::size_t(((j + 1) % kMapSide) * kMapSide + i)];
      for (int y = 0; y < th; ++y) borderSum += std::fabs(luma(a, tw - 1, y) - luma(east, 0, y));
      for (int x = 0; x < tw; ++x) borderSum += std::fabs(luma(a, x, th - 1) - luma(south, x, 0));
      borderCount += tw + th;
    }
  f.borderInner = (borderSum / borderCount) / std::max(innerSum / innerCount, 1e-9);

  // The average cell against the whole layout.
  double sum = 0, sq = 0, avgSum = 0, avgSq = 0;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      double avg = 0;
      for (int tile = 0; tile < tiles; ++tile) {
        const double l = luma(tile, x, y);
        sum += count[std::size_t(tile)] * l;
        sq += count[std::size_t(tile)] * l * l;
        avg += count[std::size_t(tile)] * l / cells;
      }
      avgSum += avg;
      avgSq += avg * avg;
    }
  const double pixels = cells * tw * th, positions = double(tw) * th;
  const double variance = sq / pixels - (sum / pixels) * (sum / pixels);
  const double avgVariance = avgSq / positions - (avgSum / positions) * (avgSum / positions);
  f.periodicShare = variance > 1e-9 ? avgVariance / variance : 1.0;

  // Blocks of kSpreadBlock texels a side centred on the cell corners of the map, against blocks
  // centred on the cells: at each place in the block, the standard deviation over all corners (or
  // cells), averaged over the block. Tiles smaller than the block take blocks of their own side.
  const int block = std::min({kSpreadBlock, tw, th}), half = block / 2;
  auto spreadOver = [&](auto&& lumaAt, int places) {
    double total = 0;
    for (int y = 0; y < block; ++y)
      for (int x = 0; x < block; ++x) {
        double s = 0, s2 = 0;
        for (int k = 0; k < places; ++k) {
          const double l = lumaAt(k, x, y);
          s += l;
          s2 += l * l;
        }
        const double mean = s / places;
        total += std::sqrt(std::max(0.0, s2 / places - mean * mean));
      }
    return total / double(block * block);
  };
  const int corners = kMapSide * kMapSide;
  // Corner k lies at the top-left of cell k: block texel (x, y) is in that cell or in one of the
  // three to its west, north and north-west, wrapping.
  const double cornerSpread = spreadOver(
      [&](int k, int x, int y) {
        const int i = k % kMapSide, j = k / kMapSide;
        const int dx = x - half, dy = y - half;
        const int ci = (i + (dx < 0 ? kMapSide - 1 : 0)) % kMapSide, cj = (j + (dy < 0 ? kMapSide - 1 : 0)) % kMapSide;
        return luma(cell[std::size_t(cj * kMapSide + ci)], dx < 0 ? tw + dx : dx, dy < 0 ? th + dy : dy);
      },
      corners);
  const double centreSpread = spreadOver(
      [&](int k, int x, int y) { return luma(cell[std::size_t(k)], tw / 2 - half + x, th / 2 - half + y); }, corners);
  f.cornerSpread = centreSpread > 1e-3 ? cornerSpread / centreSpread : 0.0;

  if (example && example->width >= 2 && example->height >= 2) {
    double steps = 0, n = 0;
    for (int y = 0; y < example->height; ++y)
      for (int x = 0; x < example->width; ++x) {
        const double l = Luma(example->at(x, y));
        if (x + 1 < example->width) steps += std::fabs(l - Luma(example->at(x + 1, y))), n += 1;
        if (y + 1 < example->height) steps += std::fabs(l - Luma(example->at(x, y + 1))), n += 1;
      }
    const double layoutStep = (innerSum + borderSum) / (innerCount + borderCount);
    f.detailRatio = layoutStep / std::max(steps / n, 1e-9);
    ChannelStats layout, source;
    for (int tile = 0; tile < tiles; ++tile)
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) layout.Add(tileSet.at((tile % perSide) * tw + x, (tile / perSide) * th + y), count[std::size_t(tile)]);
    for (std::uint32_t t : example->texels) source.Add(t, 1);
    for (int i = 0; i < 3; ++i) {
      f.meanOffset = std::max(f.meanOffset, std::fabs(layout.Mean(i) - source.Mean(i)));
      f.spreadOffset = std::max(f.spreadOffset, std::fabs(layout.Spread(i) - source.Spread(i)));
    }
  }
  return f;
}

}  // namespace synth
