// The texture modes' cost on the OpenGL device, side by side in one run: each round draws, in
// every mode, one frame of the plane alone (clear, plane, present) and one whole frame of the
// program (plane, overlay text, panels, present), at 1920 x 1080 with the plane filling the
// window and in the starting view; each repetition prints the mean frame times and the ratios
// filtered / exact, hex / repeat, repeat / exact and stochastic / hex, the summary the medians
// over the repetitions.
// With --picture=FILE it first writes the modes side by side at one view, as the program
// draws them, to FILE (PNG); --picture-only leaves the benchmarks out.
// Needs a display of at least 1920 x 1080: xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_texture_modes
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/program.h"
#include "bench/views.h"
#include "framework/screenshot.h"

namespace {

gfx::Device* ProgramDevice() { return g_Framework.Device(); }

glm::mat4 WorldViewProjection() { return g_ViewCamera.World() * g_ViewCamera.View() * g_ViewCamera.Proj(); }

// One frame of the plane alone in `mode`; `out`, when given, receives the picture.
void PlaneFrame(TextureMode mode, gfx::Image* out = nullptr) {
  gfx::Device* device = ProgramDevice();
  g_TextureMode = mode;
  device->Clear(0x002D32AAu, 1.0f);
  if (gfx::Succeeded(device->BeginScene())) {
    DrawPlane(device, WorldViewProjection());
    device->EndScene();
  }
  if (out) device->ReadBack(out);
  device->Present();
}

constexpr Case kCases[] = {
    {"1920x1080/filling", 1920, 1080, View::Filling},
    {"1920x1080/start", 1920, 1080, View::Start},
};

std::string Prepare(const Case& c) {
  if (gfx::Failed(g_Framework.ResizeBackBuffer(c.width, c.height))) return "the device could not be reset";
  gfx::Device* device = ProgramDevice();
  if (device->BackBufferWidth() != c.width || device->BackBufferHeight() != c.height) return "wrong back-buffer size";
  SetView(c.view);
  for (int i = 0; i < 3; ++i)
    for (int m = 0; m < kTextureModeCount; ++m) PlaneFrame(static_cast<TextureMode>(m));
  if (c.view == View::Filling) {
    gfx::Image frame;
    PlaneFrame(TextureMode::Exact, &frame);
    for (std::uint32_t texel : frame.texels)
      if ((texel & 0xFFFFFFu) == 0x2D32AAu) return "the plane does not fill the window";
  }
  return {};
}

struct Ratio {
  TextureMode numerator, denominator;
};
constexpr Ratio kRatios[] = {{TextureMode::Filtered, TextureMode::Exact},
                             {TextureMode::Hex, TextureMode::Repeat},
                             {TextureMode::Repeat, TextureMode::Exact},
                             {TextureMode::Stochastic, TextureMode::Hex}};

std::string RatioName(const Ratio& r) {
  return std::string(TextureModeName(r.numerator)) + "/" + TextureModeName(r.denominator);
}

// The program's whole frame in `mode`.
void ProgramFrame(TextureMode mode) {
  g_TextureMode = mode;
  g_Framework.RunOneTurn();
}

void BM_Modes(benchmark::State& state, const Case& c) {
  if (!ProgramDevice()) {
    state.SkipWithError("no display, no OpenGL device or no tile set");
    return;
  }
  if (std::string why = Prepare(c); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  // [0]: the plane alone, [1]: the program's frame.
  double ticks[2][kTextureModeCount] = {};
  for (auto _ : state) {
    for (int kind = 0; kind < 2; ++kind) {
      for (int m = 0; m < kTextureModeCount; ++m) {
        const std::uint64_t t0 = SDL_GetPerformanceCounter();
        if (kind == 0) PlaneFrame(static_cast<TextureMode>(m));
        else ProgramFrame(static_cast<TextureMode>(m));
        ticks[kind][m] += double(SDL_GetPerformanceCounter() - t0);
      }
    }
  }
  const double toMs = 1000.0 / double(SDL_GetPerformanceFrequency()) / double(state.iterations());
  for (int kind = 0; kind < 2; ++kind) {
    const std::string prefix = kind == 0 ? "plane_" : "program_";
    for (int m = 0; m < kTextureModeCount; ++m)
      state.counters[prefix + TextureModeName(static_cast<TextureMode>(m)) + "_ms"] = ticks[kind][m] * toMs;
    for (const Ratio& r : kRatios)
      state.counters[prefix + RatioName(r)] = ticks[kind][int(r.numerator)] / ticks[kind][int(r.denominator)];
  }
}

// Two lines per case (the plane alone, the program's frame) with the medians over the repetitions.
void PrintMedians(const std::vector<CaseMedian>& medians) {
  std::printf("\nMedians over the repetitions, ratios with least..greatest (frame times in ms):\n");
  for (const CaseMedian& c : medians) {
    const std::string& name = c.name;
    const benchmark::UserCounters& counters = c.counters;
    for (const char* prefix : {"plane_", "program_"}) {
      std::printf("%-20s %-9s", name.substr(0, name.find("/min_time")).c_str(), prefix);
      for (int m = 0; m < kTextureModeCount; ++m) {
        const char* mode = TextureModeName(static_cast<TextureMode>(m));
        if (auto it = counters.find(prefix + std::string(mode) + "_ms"); it != counters.end())
          std::printf("  %s %.2f", mode, double(it->second));
      }
      for (const Ratio& r : kRatios)
        if (auto it = counters.find(prefix + RatioName(r)); it != counters.end())
          std::printf("  %s %s", RatioName(r).c_str(), c.WithSpread(it->first).c_str());
      std::printf("\n");
    }
  }
}

// The modes in a 3 x 2 grid (exact, filtered, repeat / hex, stochastic), each 480 x 360, in a view
// close enough over the plane (N = 8) to show the tiles, and far enough to show their repetition.
bool WritePicture(const std::string& path) {
  constexpr int kW = 480, kH = 360;
  if (gfx::Failed(g_Framework.ResizeBackBuffer(kW, kH))) return false;
  const std::uint32_t savedSize = g_nTexSize;
  g_nTexSize = 8;
  g_pRandTexture.reset();
  if (gfx::Failed(CreateRandomEdgeMap(ProgramDevice()))) return false;
  g_ViewCamera.SetViewParams(glm::vec3(0.0f, 0.55f, -1.25f), glm::vec3(0.0f, 0.0f, 0.1f));
  g_ViewCamera.FrameMove(0.0f);
  constexpr int kColumns = 3, kRows = (kTextureModeCount + kColumns - 1) / kColumns;
  gfx::Image grid(kColumns * kW, kRows * kH);
  std::fill(grid.texels.begin(), grid.texels.end(), 0xFF2D32AAu);
  for (int m = 0; m < kTextureModeCount; ++m) {
    gfx::Image frame;
    PlaneFrame(static_cast<TextureMode>(m), &frame);
    if (frame.width != kW || frame.height != kH) return false;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) grid.at((m % kColumns) * kW + x, (m / kColumns) * kH + y) = frame.at(x, y);
  }
  g_nTexSize = savedSize;
  g_pRandTexture.reset();
  return gfx::Succeeded(CreateRandomEdgeMap(ProgramDevice())) && fw::WritePng(path, grid);
}

}  // namespace

int main(int argc, char** argv) {
  std::string picture;
  bool pictureOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--picture=", 10) == 0) picture = argv[i] + 10;
    else if (std::strcmp(argv[i], "--picture-only") == 0) pictureOnly = true;
    else args.push_back(argv[i]);
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (!StartProgram({"forcehal", "width:640", "height:480", "startx:0", "starty:0"}) || !ProgramDevice()) {
    std::fprintf(stderr, "texture-mode benchmark: needs a display and wang.bmp (set WANGTILES_DATA_DIR)\n");
    return 1;
  }
  if (!picture.empty()) {
    if (!WritePicture(picture)) {
      std::fprintf(stderr, "texture-mode benchmark: could not write %s\n", picture.c_str());
      StopProgram();
      return 1;
    }
    std::printf("wrote %s\n", picture.c_str());
  }
  if (!pictureOnly) {
    for (const Case& c : kCases) {
      WithSpread(benchmark::RegisterBenchmark((std::string("modes/") + c.name).c_str(), BM_Modes, c))
          ->Repetitions(5)
          ->ReportAggregatesOnly(true)
          ->MinTime(0.3)
          ->Unit(benchmark::kMillisecond);
    }
    MedianReporter reporter(PrintMedians);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  g_TextureMode = TextureMode::Exact;
  StopProgram();
  return 0;
}
