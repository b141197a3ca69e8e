// Time of making a tile set (256 x 256, 64-texel tiles) from a 512 x 512 example on one thread,
// for a photograph of wood and for the built-in stone texture, next to the default set (the stone
// texture made and synthesized), and the share of the synthesis in the default set's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include "gfx/image_file.h"
#include "synth/stone_example.h"
#include "synth/tile_synthesis.h"

namespace {

gfx::Image Wood() {
  gfx::Image image;
  gfx::ReadImageFile(WANGTILES_SOURCE_DIR "/tests/fixtures/textures/wood.jpg", &image);
  return image;
}

void Synthesize(benchmark::State& state, const gfx::Image* example) {
  synth::TileSetOptions options;
  options.example = example;
  gfx::Image set;
  for (auto _ : state) {
    if (!synth::MakeTileSet(options, &set, nullptr)) state.SkipWithError("synthesis failed");
    benchmark::DoNotOptimize(set.texels.data());
  }
}

void BM_FromWoodPhoto512(benchmark::State& state) {
  static const gfx::Image wood = Wood();
  if (wood.width != 512) state.SkipWithError("tests/fixtures/textures/wood.jpg is not 512 x 512");
  Synthesize(state, &wood);
}

void BM_FromStoneTexture512(benchmark::State& state) {
  static gfx::Image stone;
  if (stone.empty()) synth::MakeStoneExample(512, 64, 1, &stone, nullptr, nullptr);
  Synthesize(state, &stone);
}

void BM_DefaultStoneSet(benchmark::State& state) { Synthesize(state, nullptr); }

BENCHMARK(BM_FromWoodPhoto512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromStoneTexture512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultStoneSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
