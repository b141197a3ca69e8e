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
  if (!gfx::ResizeImage(in, out, gfx::ResizeFilter::kTriangle)) {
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

double CorrelationLength(const gfx::Image& example, const StopFlag* stop) {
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
  double sums[2] = {0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const int lags = (axis == 0 ? w : h) / 4;
    for (int lag = 1; lag <= lags; ++lag) {
      if (StopRequested(stop)) return 0;
      double sum = 0;
      long n = 0;
      for (int y = 0; y + (axis == 1 ? lag : 0) < h; y += step)
        for (int x = 0; x + (axis == 0 ? lag : 0) < w; x += step) {
          sum += at(x, y) * (axis == 0 ? at(x + lag, y) : at(x, y + lag));
          ++n;
        }
      sums[axis] += std::max(0.0, sum / double(std::max(1L, n)) / variance);
    }
  }
  return std::max(sums[0], sums[1]);
}

int ChooseTileSize(const gfx::Image& example, double* correlationLength, std::string* warning, const StopFlag* stop) {
  const double length = CorrelationLength(example, stop);
  if (correlationLength) *correlationLength = length;
  // The largest tile whose patches the example holds three times over each way.
  const int side = std::min(example.width, example.height);
  int largest = 64;  // an example too small even for these is refused by the synthesis
  while (largest * 2 <= 256 && largest * 2 * 3 <= side) largest *= 2;
  int tile = 64;
  while (tile < 256 && tile < 2.5 * length) tile *= 2;
  if (tile > largest) {
    if (warning && 2.0 * length > largest)
      *warning = "the example's structures (about " + std::to_string(int(std::lround(length))) +
                 " pixels) are large for its size: its tiles of " + std::to_string(largest) +
                 " texels will cut them (a larger example, or --scale below 1, helps)";
    tile = largest;
  }
  return tile;
}

bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, SourceMap* source, std::string* error,
                 TileSetReport* report) {
  if (options.size != 0 && (options.size < 16 || options.size % 4 != 0 || options.size > 2048)) {
    if (error) *error = "the size must be a multiple of 4 from 16 to 2048";
    return false;
  }
  TileSetReport chosen;
  gfx::Image example;
  std::vector<float> stoneCover;
  ExampleSynthesisOptions synthesis;
  if (options.example) {
    if (!ScaleExample(*options.example, options.scale, &example, error)) return false;
    chosen.tile =
        options.size ? options.size / 4 : ChooseTileSize(example, &chosen.correlationLength, &chosen.warning, options.stop);
  } else {
    chosen.tile = options.size ? options.size / 4 : 64;
    if (!MakeStoneExample(StoneExampleSide(chosen.tile), chosen.tile, options.seed, &example, &stoneCover, error))
      return false;
    synthesis.solid = &stoneCover;  // cuts between stones, not through them
  }
  synthesis.tile = chosen.tile;
  synthesis.seed = options.seed;
  synthesis.progress = options.progress;
  synthesis.stop = options.stop;
  if (StopRequested(options.stop)) {
    if (error) *error = kStoppedError;
    return false;
  }
  if (!SynthesizeFromExample(example, synthesis, out, error, source)) return false;
  if (report) *report = chosen;
  return true;
}

}  // namespace synth
