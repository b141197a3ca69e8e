// Tile-set synthesis: the example (the caller's, or the built-in stone texture) at its scale, then
// the example-based Wang tiles.
#include "synth/tile_synthesis.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "image/image_limits.h"
#include "image/image_resize.h"
#include "synth/example_synthesis.h"
#include "synth/stone_example.h"

namespace synth {

bool ScaleExample(const gfx::Image& in, double scale, gfx::Image* out, std::string* error) {
  if (scale == 1.0) {
    *out = in;
    return true;
  }
  const double sw = std::round(in.width * scale), sh = std::round(in.height * scale);
  if (!(scale > 0) || sw < 1 || sh < 1 || sw * sh > double(1 << 26)) {
    if (error) *error = "the example scaled by " + std::to_string(scale) + " is out of reach";
    return false;
  }
  const int w = int(sw), h = int(sh);
  *out = gfx::Image(w, h);
  if (!gfx::ResizeImage(in, out)) {
    *out = gfx::Image();
    if (error) *error = "cannot scale the example";
    return false;
  }
  for (std::uint32_t& texel : out->texels) texel |= 0xFF000000u;  // colours only
  return true;
}

int LargestSetSide(Tiling tiling) {
  const int n = TilesPerSide(tiling);
  const int loadable = int(std::sqrt(double(gfx::kMaxImageTexels)));  // 4096
  return std::min(512 * n, loadable / n * n);
}

bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error) {
  return MakeTileSet(options, out, nullptr, error);
}

double StructureSize(const gfx::Image& example, const StopFlag* stop) {
  const int w = example.width, h = example.height;
  if (w < 8 || h < 8) return 0;
  // Every second texel each way: the sums change little and cost a quarter.
  const int step = w * h > 128 * 128 ? 2 : 1;
  std::vector<double> luma(example.texels.size());
  double mean = 0;
  for (std::size_t i = 0; i < luma.size(); ++i) {
    const std::uint32_t t = example.texels[i];
    luma[i] = 0.299 * gfx::RedOf(t) + 0.587 * gfx::GreenOf(t) + 0.114 * gfx::BlueOf(t);
    mean += luma[i];
  }
  mean /= double(luma.size());
  double variance = 0;
  for (double& l : luma) l -= mean, variance += l * l;
  variance /= double(luma.size());
  if (variance < 1e-6) return 0;
  auto at = [&](int x, int y) { return luma[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
  int size = 0;
  for (int axis = 0; axis < 2; ++axis) {
    const int lags = (axis == 0 ? w : h) / 2;
    int lag = 1;
    for (; lag < lags; ++lag) {
      if (StopRequested(stop)) return 0;
      double sum = 0;
      long n = 0;
      for (int y = 0; y + (axis == 1 ? lag : 0) < h; y += step)
        for (int x = 0; x + (axis == 0 ? lag : 0) < w; x += step) {
          sum += at(x, y) * (axis == 0 ? at(x + lag, y) : at(x, y + lag));
          ++n;
        }
      if (sum / double(std::max(1L, n)) / variance < 0.1) break;
    }
    size = std::max(size, lag);
  }
  return size;
}

double StructureLength(const gfx::Image& example, const StopFlag* stop) {
  const int side = std::min(example.width, example.height);
  if (side < 8) return 0;
  // The luminance in blocks of f x f texels, so that a large example is measured on at most
  // about 512 x 512 of them, then smoothed by a 5 x 5 box: fine grain and noise, which decorrelate
  // within a texel or two, no longer hide the longer things they lie on.
  const int f = std::max(1, side / 512), w = example.width / f, h = example.height / f;
  std::vector<float> blocks(std::size_t(w) * std::size_t(h), 0.0f);
  for (int y = 0; y < h * f; ++y)
    for (int x = 0; x < w * f; ++x) {
      const std::uint32_t t = example.at(x, y);
      blocks[std::size_t(y / f) * std::size_t(w) + std::size_t(x / f)] +=
          float(0.299 * gfx::RedOf(t) + 0.587 * gfx::GreenOf(t) + 0.114 * gfx::BlueOf(t));
    }
  if (StopRequested(stop)) return 0;
  std::vector<float> across(blocks.size()), luma(blocks.size());
  auto box = [&](const std::vector<float>& in, std::vector<float>& out, bool horizontal) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -2; k <= 2; ++k)
          sum += horizontal ? in[std::size_t(y) * std::size_t(w) + std::size_t(std::clamp(x + k, 0, w - 1))]
                            : in[std::size_t(std::clamp(y + k, 0, h - 1)) * std::size_t(w) + std::size_t(x)];
        out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = sum / 5.0f;
      }
  };
  box(blocks, across, true);
  box(across, luma, false);
  double mean = 0;
  for (float l : luma) mean += l;
  mean /= double(luma.size());
  double variance = 0;
  for (float& l : luma) l = float(l - mean), variance += double(l) * l;
  variance /= double(luma.size());
  if (variance < 1e-6) return 0;
  // Along 24 directions, the first lag at which the autocorrelation falls below 0.05; the
  // longest of them, up to the largest chosen tile (or half the example).
  const int step = w * h > 128 * 128 ? 2 : 1;
  const int lags = std::min(std::min(w, h) / 2, kLargestChosenTile / f);
  int longest = 0;
  for (int d = 0; d < 24; ++d) {
    const double angle = d * std::acos(-1.0) / 24, c = std::cos(angle), s = std::sin(angle);
    int lag = 1;
    for (; lag < lags; ++lag) {
      if (StopRequested(stop)) return 0;
      const int ox = int(std::lround(lag * c)), oy = int(std::lround(lag * s));
      double sum = 0;
      long n = 0;
      for (int y = std::max(0, -oy); y < h && y + oy < h; y += step)
        for (int x = std::max(0, -ox); x < w && x + ox < w; x += step, ++n)
          sum += double(luma[std::size_t(y) * std::size_t(w) + std::size_t(x)]) *
                 luma[std::size_t(y + oy) * std::size_t(w) + std::size_t(x + ox)];
      if (sum / double(std::max(1L, n)) / variance < 0.05) break;
    }
    longest = std::max(longest, lag);
  }
  return double(longest * f);
}

int ChooseTileSize(const gfx::Image& example, double* structureSize, std::string* warning, const StopFlag* stop) {
  const double structure = StructureSize(example, stop);
  if (structureSize) *structureSize = structure;
  const int side = std::min(example.width, example.height);
  // The largest tile the example holds three times each way, and the one its structures need:
  // two and a half times their size, and, where the example holds three tiles of at least twice
  // the smallest tile's side, four and a half times their length along the longest axis, so that
  // long furrows, blades and strata fit into a tile whole. (In a smaller example the larger tile
  // leaves its 16 patches too little room to differ: on 256-pixel examples 80-texel tiles
  // measured a plainer lattice than 64-texel ones.)
  const int largest = std::clamp(side / 3 / kTileStep * kTileStep, kSmallestChosenTile, kLargestChosenTile);
  const double length = largest >= 2 * kSmallestChosenTile ? StructureLength(example, stop) : 0.0;
  const int needed = int(std::ceil(std::max(2.5 * structure, 4.5 * length) / kTileStep)) * kTileStep;
  const int tile = std::clamp(needed, kSmallestChosenTile, largest);
  if (warning) {
    warning->clear();
    const auto n = [](int v) { return std::to_string(v); };
    if (side < 3 * tile)
      *warning = "the example is " + n(example.width) + " x " + n(example.height) + " pixels and holds fewer than three of its " +
                 n(tile) + "-texel tiles each way, so they repeat parts of it (a larger example, or --size, helps)";
    else if (2.0 * structure > tile)
      *warning = "the example's structures (about " + n(int(std::lround(structure))) +
                 " pixels) are large for its size: its tiles of " + n(tile) +
                 " texels will cut them (a larger example, or --scale below 1, helps)";
  }
  return tile;
}

bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, SourceMap* source, std::string* error,
                 TileSetReport* report) {
  const int n = TilesPerSide(options.tiling);
  if (options.size != 0 && (options.size < 4 * n || options.size % n != 0 || options.size > LargestSetSide(options.tiling))) {
    if (error)
      *error = "the size must be a multiple of " + std::to_string(n) + " from " + std::to_string(4 * n) + " to " +
               std::to_string(LargestSetSide(options.tiling));
    return false;
  }
  TileSetReport chosen;
  gfx::Image made;  // the example scaled, or the stone texture
  const gfx::Image* example = &made;
  std::vector<float> stoneCover;
  ExampleSynthesisOptions synthesis;
  if (options.example) {
    // At its own scale the example is used as it is, without a copy (64 MiB at 4096 x 4096).
    if (options.scale == 1.0) example = options.example;
    else if (!ScaleExample(*options.example, options.scale, &made, error)) return false;
    chosen.tile = options.size ? options.size / n : ChooseTileSize(*example, &chosen.structureSize, &chosen.warning, options.stop);
  } else {
    chosen.tile = options.size ? options.size / n : 64;
    if (!MakeStoneExample(StoneExampleSide(chosen.tile), chosen.tile, options.seed, &made, &stoneCover, error))
      return false;
    synthesis.solid = &stoneCover;  // cuts between stones, not through them
  }
  synthesis.tile = chosen.tile;
  synthesis.tiling = options.tiling;
  synthesis.seed = options.seed;
  synthesis.threads = options.threads;
  synthesis.progress = options.progress;
  synthesis.stop = options.stop;
  if (StopRequested(options.stop)) {
    if (error) *error = kStoppedError;
    return false;
  }
  if (!SynthesizeFromExample(*example, synthesis, out, error, source)) return false;
  if (report) *report = chosen;
  return true;
}

}  // namespace synth
