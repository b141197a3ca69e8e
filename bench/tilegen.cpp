// Time of making a tile set at the tile size chosen from the example, on all cores (threads 0)
// and on the calling thread alone (threads 1), side by side: from 512 x 512 examples of four kinds
// (grainy, objects, a stone wall, a photograph), from 1024 x 1024 ones (the photograph and the
// stone texture at that size), and the default stone set; and the corner and three-colour kinds
// from the 512 x 512 examples, beside the edge kind's time above. The targets for 512 x 512 are
// 2 s on all cores and 4 s on one; the ratio of the two shows what the threads bring.
#include <benchmark/benchmark.h>

#include <string>
#include "bench/median_reporter.h"
#include "image/image_file.h"
#include "synth/stone_example.h"
#include "synth/tile_synthesis.h"
#include "synth/tilings.h"

namespace {

gfx::Image Fixture(const char* name, double scale = 1) {
  gfx::Image image, scaled;
  gfx::ReadImageFile(std::string(WANGTILES_SOURCE_DIR "/tests/fixtures/textures/") + name, &image);
  if (scale == 1 || image.empty()) return image;
  synth::ScaleExample(image, scale, &scaled, nullptr);
  return scaled;
}

void Synthesize(benchmark::State& state, const gfx::Image& example, int side,
                synth::Tiling tiling = synth::Tiling::Edge) {
  const int threads = int(state.range(0));
  if (example.width != side || example.height != side) {
    state.SkipWithError("the example is not of the expected size");
    return;
  }
  synth::TileSetOptions options;
  options.example = &example;
  options.threads = threads;
  options.tiling = tiling;
  gfx::Image set;
  synth::TileSetReport report;
  for (auto _ : state) {
    if (!synth::MakeTileSet(options, &set, nullptr, nullptr, &report)) state.SkipWithError("synthesis failed");
    benchmark::DoNotOptimize(set.texels.data());
  }
  state.counters["tile"] = report.tile;
}

void BM_Granite512(benchmark::State& state) {
  static const gfx::Image example = Fixture("granite.png");
  Synthesize(state, example, 512);
}
void BM_Cobbles512(benchmark::State& state) {
  static const gfx::Image example = Fixture("cobbles.png");
  Synthesize(state, example, 512);
}
void BM_StoneWall512(benchmark::State& state) {
  static const gfx::Image example = Fixture("stone_wall.png");
  Synthesize(state, example, 512);
}
void BM_GrassBlades512(benchmark::State& state) {
  static const gfx::Image example = Fixture("grass_blades.png");
  Synthesize(state, example, 512);
}
void BM_GrassBlades1024(benchmark::State& state) {
  static const gfx::Image example = Fixture("grass_blades.png", 2.0);
  Synthesize(state, example, 1024);
}
void BM_StoneTexture1024(benchmark::State& state) {
  static gfx::Image example;
  if (example.empty()) synth::MakeStoneExample(1024, 64, 1, &example, nullptr, nullptr);
  Synthesize(state, example, 1024);
}
void BM_DefaultStoneSet(benchmark::State& state) {
  synth::TileSetOptions options;
  options.threads = int(state.range(0));
  gfx::Image set;
  for (auto _ : state) {
    if (!synth::MakeTileSet(options, &set, nullptr)) state.SkipWithError("synthesis failed");
    benchmark::DoNotOptimize(set.texels.data());
  }
}

// Each 512 x 512 example as corner tiles and as three-colour tiles.
void BM_Kinds512(benchmark::State& state) {
  static const char* const names[] = {"granite.png", "cobbles.png", "stone_wall.png", "grass_blades.png"};
  static gfx::Image examples[4];
  const int which = int(state.range(2));
  if (examples[which].empty()) examples[which] = Fixture(names[which]);
  const synth::Tiling tiling = state.range(1) == 0 ? synth::Tiling::Corner : synth::Tiling::Edge3;
  state.SetLabel(std::string(names[which]) + " " + std::string(synth::TilingName(tiling)));
  Synthesize(state, examples[which], 512, tiling);
}

BENCHMARK(BM_Granite512)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cobbles512)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoneWall512)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrassBlades512)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrassBlades1024)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoneTexture1024)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultStoneSet)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kinds512)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"threads", "edge3", "example"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithLoadAverage(argc, argv); }
