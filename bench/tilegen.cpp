// Time of making a tile set (256 x 256, 64-texel tiles) from a 512 x 512 example on one thread,
// for a photograph of wood and for the built-in stone texture, next to the default set (the stone
// texture made and synthesized), and the share of the synthesis in the default set's time.
#include <benchmark/benchmark.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <string>
#include "synth/stone_example.h"
#include "synth/tile_synthesis.h"

namespace {

gfx::Image Wood() {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(WANGTILES_SOURCE_DIR "/tests/fixtures/textures/wood.jpg", &w, &h, &n, 3);
  gfx::Image image(p ? w : 0, p ? h : 0);
  for (std::size_t i = 0; p && i < image.texels.size(); ++i)
    image.texels[i] = gfx::PackArgb(0xFF, p[3 * i], p[3 * i + 1], p[3 * i + 2]);
  stbi_image_free(p);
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
