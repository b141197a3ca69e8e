// Tile-set synthesis: the example (the caller's, or the built-in stone texture) at its scale, then
// the example-based Wang tiles.
#include "synth/tile_synthesis.h"

#include <algorithm>
#include <cmath>
#include <vector>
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

int ChooseTileSize(const gfx::Image& example, double* structureSize, std::string* warning, const StopFlag* stop) {
  const double structure = StructureSize(example, stop);
  if (structureSize) *structureSize = structure;
  const int side = std::min(example.width, example.height);
  // The largest tile the example holds three times each way, and the one its structures need.
  const int largest = std::clamp(side / 3 / kTileStep * kTileStep, kSmallestChosenTile, kLargestChosenTile);
  const int needed = int(std::ceil(2.5 * structure / kTileStep)) * kTileStep;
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
  if (options.size != 0 && (options.size < 4 * n || options.size % n != 0 || options.size > 512 * n)) {
    if (error)
      *error = "the size must be a multiple of " + std::to_string(n) + " from " + std::to_string(4 * n) + " to " +
               std::to_string(512 * n);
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
