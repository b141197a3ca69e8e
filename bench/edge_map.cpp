// The random edge map side by side in one run, at N = 1, 32 and 256: the program's fill
// (FillRandomEdgeMap), the same bytes through the general texture fill and FillRandomTexel, the
// bare 2 N^2 draws of NextRandom, an upload of a built map through the OpenGL device, and the
// slider's whole rebuild (release, create, fill, upload: CreateRandomEdgeMap) on the OpenGL and
// the reference device. Each round runs every part once; each repetition prints their mean times
// (microseconds) and ratios, and the summary at the end the medians over the repetitions.
// The OpenGL parts need a display (xvfb-run -a bench/bench_edge_map); without one they read 0.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "framework/sdl/sdl_surface.h"
#include "gfx/device.h"
#include "tests/oracles/texture_fill.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/random_edge_map.h"

namespace {

struct Devices {
  SDL_Window* window = nullptr;
  std::unique_ptr<fw::SdlSurface> surface;  // the OpenGL device's
  std::unique_ptr<gfx::Device> opengl, reference;
} g_devices;

struct Part {
  const char* name;
  bool needsOpenGl;
  std::function<void(int n)> run;
};

gfx::Image g_map;                          // the fills' target
gfx::Image g_builtMap;                     // a built map of the round's size, for the upload
std::unique_ptr<gfx::Texture> g_uploaded;  // the upload's texture on the OpenGL device

void Rebuild(gfx::Device* device, int n) {
  g_nTexSize = std::uint32_t(n);
  g_pRandTexture.reset();
  CreateRandomEdgeMap(device);
  g_pRandTexture.reset();
}

const std::vector<Part> kParts = {
    {"fill", false, [](int) { FillRandomEdgeMap(g_map); }},
    {"callback_fill", false, [](int) { oracle::FillImage(g_map, oracle::FillRandomTexel, nullptr); }},
    {"bare_draws",
     false,
     [](int n) {
       std::uint32_t sum = 0;
       for (int i = 0; i < 2 * n * n; ++i) sum += NextRandom();
       benchmark::DoNotOptimize(sum);
     }},
    {"gl_upload", true, [](int) { g_uploaded->Upload(0, g_builtMap); }},
    {"gl_rebuild", true, [](int n) { Rebuild(g_devices.opengl.get(), n); }},
    {"ref_rebuild", false, [](int n) { Rebuild(g_devices.reference.get(), n); }},
};

struct Ratio {
  const char* numerator;
  const char* denominator;
};
const std::vector<Ratio> kRatios = {{"fill", "callback_fill"}, {"fill", "bare_draws"}};

void BM_EdgeMap(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool haveOpenGl = g_devices.opengl != nullptr;
  g_map = gfx::Image(n, n);
  g_builtMap = gfx::Image(n, n);
  FillRandomEdgeMap(g_builtMap);
  if (haveOpenGl && gfx::Failed(g_devices.opengl->CreateTexture(n, n, 1, gfx::Format::A8R8G8B8, &g_uploaded))) {
    state.SkipWithError("no texture on the OpenGL device");
    return;
  }
  std::vector<double> ticks(kParts.size(), 0.0);
  for (auto _ : state) {
    for (std::size_t p = 0; p < kParts.size(); ++p) {
      if (kParts[p].needsOpenGl && !haveOpenGl) continue;
      std::uint64_t t0 = SDL_GetPerformanceCounter();
      kParts[p].run(n);
      ticks[p] += double(SDL_GetPerformanceCounter() - t0);
    }
  }
  g_uploaded.reset();
  double toUs = 1e6 / double(SDL_GetPerformanceFrequency()) / double(state.iterations());
  std::map<std::string, double> us;
  for (std::size_t p = 0; p < kParts.size(); ++p) {
    us[kParts[p].name] = ticks[p] * toUs;
    state.counters[std::string(kParts[p].name) + "_us"] = ticks[p] * toUs;
  }
  for (const Ratio& r : kRatios) {
    state.counters[std::string(r.numerator) + "/" + r.denominator] = us[r.numerator] / us[r.denominator];
  }
}

// One line per size with the medians over the repetitions and their spread.
void PrintMedians(const std::vector<CaseMedian>& medians) {
  std::printf("\nMedians over the repetitions, least..greatest in brackets (times in microseconds):\n");
  for (const CaseMedian& c : medians) {
    const std::string& name = c.name;
    const benchmark::UserCounters& counters = c.counters;
    std::printf("%-20s", name.c_str());
    for (const Part& part : kParts) {
      auto it = counters.find(std::string(part.name) + "_us");
      if (it != counters.end()) std::printf("  %s %s", part.name, c.WithSpread(it->first, "%.1f").c_str());
    }
    for (const Ratio& r : kRatios)
      std::printf("  %s/%s %s", r.numerator, r.denominator,
                  c.WithSpread(std::string(r.numerator) + "/" + r.denominator).c_str());
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gfx::DeviceDesc desc;
  if (gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &g_devices.reference))) {
    std::fprintf(stderr, "edge-map benchmark: no reference device\n");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    fw::RequestOpenGlWindowFormat();
    g_devices.window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (g_devices.window) g_devices.surface = std::make_unique<fw::SdlSurface>(g_devices.window);
    desc.surface = g_devices.surface.get();
    desc.width = desc.height = 64;
    if (!g_devices.window || gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &g_devices.opengl))) {
      g_devices.opengl.reset();
    }
  }
  if (!g_devices.opengl) std::fprintf(stderr, "edge-map benchmark: no OpenGL device (no display?)\n");

  WithSpread(benchmark::RegisterBenchmark("edge_map", BM_EdgeMap))
      ->ArgName("N")
      ->Arg(1)
      ->Arg(32)
      ->Arg(256)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true)
      ->MinTime(0.2)
      ->Unit(benchmark::kMicrosecond);
  MedianReporter reporter(PrintMedians);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  g_devices.opengl.reset();
  g_devices.reference.reset();
  g_devices.surface.reset();
  if (g_devices.window) SDL_DestroyWindow(g_devices.window);
  SDL_Quit();
  return 0;
}
