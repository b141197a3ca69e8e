// Cost of building the random edge map (fill callback, row buffer, dithered byte conversion) next
// to the bare random draws it needs (2 N^2 calls of NextRandom), of uploading the map to a
// reference-device texture, and of the slider's whole rebuild (release, create, fill, upload) on
// the OpenGL device (with a display) and the reference device. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <SDL.h>
#include "gfx/device.h"
#include "gfx/texture_fill.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/random_edge_map.h"

namespace {

void SetDrawRate(benchmark::State& state, unsigned n) {
  state.counters["draws"] =
      benchmark::Counter(double(2.0 * n * n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BuildEdgeMap(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  gfx::Image map;
  for (auto _ : state) {
    map = gfx::Image(int(n), int(n));
    if (gfx::Failed(gfx::FillImage(map, FillRandomTexel, nullptr))) state.SkipWithError("build failed");
    benchmark::DoNotOptimize(map.texels.data());
  }
  SetDrawRate(state, n);
}

void BM_BareDraws(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (unsigned i = 0; i < 2 * n * n; ++i) sum += NextRandom();
    benchmark::DoNotOptimize(sum);
  }
  SetDrawRate(state, n);
}

// Upload of a built map to a texture of the reference device (no window).
void BM_UploadToReferenceTexture(benchmark::State& state) {
  const int n = int(state.range(0));
  std::unique_ptr<gfx::Device> device;
  gfx::DeviceDesc desc;
  if (gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device))) {
    state.SkipWithError("no reference device");
    return;
  }
  gfx::Image map(n, n);
  gfx::FillImage(map, FillRandomTexel, nullptr);
  {
    std::unique_ptr<gfx::Texture> texture;
    if (gfx::Failed(device->CreateTexture(n, n, 1, gfx::Format::A8R8G8B8, &texture))) {
      state.SkipWithError("texture creation failed");
    } else {
      for (auto _ : state) benchmark::DoNotOptimize(texture->Upload(0, map));
      SetDrawRate(state, unsigned(n));
    }
  }
  gfx::ReleaseDevice(device);
}

// The slider's rebuild of g_pRandTexture at size N on a device: arg 0 the OpenGL device (on a
// hidden window; skipped without a display), arg 1 the reference device.
void BM_Rebuild(benchmark::State& state) {
  const bool opengl = state.range(0) == 0;
  g_nTexSize = std::uint32_t(state.range(1));
  SDL_Window* window = nullptr;
  gfx::DeviceDesc desc;
  if (opengl) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no display");
      return;
    }
    window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    desc.window = window;
  }
  std::unique_ptr<gfx::Device> device;
  if (gfx::Failed(gfx::CreateDevice(opengl ? gfx::DeviceType::Hardware : gfx::DeviceType::Reference, desc, &device))) {
    state.SkipWithError("no device");
  } else {
    for (auto _ : state) {
      g_pRandTexture.reset();
      if (gfx::Failed(CreateRandomEdgeMap(device.get()))) state.SkipWithError("rebuild failed");
    }
    g_pRandTexture.reset();
    SetDrawRate(state, g_nTexSize);
  }
  device.reset();
  if (window) SDL_DestroyWindow(window);
}

BENCHMARK(BM_BuildEdgeMap)->Arg(1)->Arg(32)->Arg(256);
BENCHMARK(BM_Rebuild)->ArgNames({"reference", "N"})->Args({0, 256})->Args({1, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDraws)->Arg(1)->Arg(32)->Arg(256);
BENCHMARK(BM_UploadToReferenceTexture)->Arg(1)->Arg(32)->Arg(256);

// Console output as usual, plus the time ratios of the runs of one N after all runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.find('/');
      if (slash == std::string::npos || run.iterations == 0) continue;
      times_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [n, t] : times_) {
      auto build = t.find("BM_BuildEdgeMap"), bare = t.find("BM_BareDraws"), up = t.find("BM_UploadToReferenceTexture");
      if (build == t.end() || bare == t.end()) continue;
      std::printf("N = %s: build / bare draws = %.2f", n.c_str(), build->second / bare->second);
      if (up != t.end()) std::printf(", upload / build = %.3f", up->second / build->second);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
