// The OpenGL frame side by side in one run, at 640 x 480 and 1920 x 1080, in the starting view
// and with the plane filling the window: the program's own frame (plane, overlay text, panels,
// present), the Wang pass alone (clear, plane, present), a plain quad read through the Wang
// pass's sampler, and a bare SDL2 + OpenGL window that only clears and swaps. Each round runs one
// frame of every kind in turn; each repetition prints the kinds' mean frame times and their
// ratios, and the summary at the end gives the median over the repetitions.
// Needs a display with room for two windows side by side (the program's and the bare one, both
// shown, neither covered): xvfb-run -a -s "-screen 0 3840x1080x24" bench/bench_frame
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bare_window.h"
#include "bench/median_reporter.h"
#include "bench/program.h"
#include "bench/views.h"
#include "src/tile_effect.h"

namespace {

// ---- The cases and the frames ---------------------------------------------------------------

constexpr Case kCases[] = {
    {"640x480/start", 640, 480, View::Start},
    {"640x480/filling", 640, 480, View::Filling},
    {"1920x1080/start", 1920, 1080, View::Start},
    {"1920x1080/filling", 1920, 1080, View::Filling},
};

struct Bench {
  BareGlWindow bare;
  SDL_Window* programWindow = nullptr;
  SDL_GLContext programContext = nullptr;
  std::unique_ptr<gfx::Effect> plainEffect;  // SimpleTechnique reading through the Wang pass's sampler
} g_bench;

gfx::Device* ProgramDevice() { return g_Framework.Device(); }

void MakeProgramCurrent() { SDL_GL_MakeCurrent(g_bench.programWindow, g_bench.programContext); }

// The plane as RenderFrame draws it, through `technique` of `effect`.
void DrawPlane(gfx::Effect& effect, const char* technique) {
  glm::mat4 worldViewProjection = g_ViewCamera.World() * g_ViewCamera.View() * g_ViewCamera.Proj();
  float n = float(g_nTexSize);
  effect.SetTechnique(technique);
  effect.SetMatrix("g_mWorldViewProjection", worldViewProjection);
  effect.SetTexture("WangTexture", g_pWangTexture.get());
  effect.SetTexture("RandTexture", g_pRandTexture.get());
  effect.SetFloat("g_fTexSize", n);
  effect.SetFloat("g_fInvTexSize", 1.0f / n);
  unsigned passCount = 0;
  effect.Begin(&passCount, 0);
  for (unsigned pass = 0; pass < passCount; ++pass) {
    effect.BeginPass(pass);
    ProgramDevice()->Draw(gfx::Primitive::TriangleStrip, 2, g_QuadVertices, sizeof(QuadVertex));
    effect.EndPass();
  }
  effect.End();
}

// A frame of only the plane: clear, plane, present.
void PlaneFrame(gfx::Effect& effect, const char* technique) {
  gfx::Device* device = ProgramDevice();
  device->Clear(0x002D32AAu, 1.0f);
  if (gfx::Succeeded(device->BeginScene())) {
    DrawPlane(effect, technique);
    device->EndScene();
  }
  device->Present();
}

void BareFrame() { g_bench.bare.Frame(); }
void ProgramFrame() { g_Framework.RunOneTurn(); }
void WangPassFrame() { PlaneFrame(*g_pTileEffect, "WangTechnique"); }
void PlainQuadFrame() { PlaneFrame(*g_bench.plainEffect, "SimpleTechnique"); }

// The kinds of frame run side by side, one frame each per round, in this order.
struct FrameKind {
  const char* name;
  void (*frame)();
  bool onBareWindow;
};

const std::vector<FrameKind> kKinds = {
    {"bare", BareFrame, true},
    {"program", ProgramFrame, false},
    {"wang", WangPassFrame, false},
    {"plain", PlainQuadFrame, false},
};

// The ratios printed, numerator kind over denominator kind.
struct Ratio {
  const char* numerator;
  const char* denominator;
};

const std::vector<Ratio> kRatios = {
    {"program", "bare"},
    {"wang", "plain"},
    {"wang", "bare"},
    {"plain", "bare"},
};

// ---- Setting a case up ----------------------------------------------------------------------

// Pixels of the Wang pass's frame that show the clear colour (the plane does not cover them).
long UncoveredPixels() {
  gfx::Device* device = ProgramDevice();
  device->Clear(0x002D32AAu, 1.0f);
  device->BeginScene();
  DrawPlane(*g_pTileEffect, "WangTechnique");
  device->EndScene();
  gfx::Image frame;
  device->ReadBack(&frame);
  device->Present();
  long uncovered = 0;
  for (std::uint32_t texel : frame.texels) uncovered += (texel & 0xFFFFFFu) == 0x2D32AAu;
  return uncovered;
}

// Brings both windows to the case's size, side by side, and the camera to its view; an empty
// string when that worked, else why not.
std::string Prepare(const Case& c) {
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(0, &screen) != 0 || screen.w < 2 * c.width || screen.h < c.height) {
    return "needs a screen of " + std::to_string(2 * c.width) + " x " + std::to_string(c.height) +
           " for two uncovered windows (xvfb-run -s \"-screen 0 3840x1080x24\")";
  }
  MakeProgramCurrent();
  SDL_SetWindowPosition(g_bench.programWindow, 0, 0);
  if (gfx::Failed(g_Framework.ResizeBackBuffer(c.width, c.height))) return "the program's device could not be reset";
  SDL_SetWindowSize(g_bench.bare.Window(), c.width, c.height);
  SDL_SetWindowPosition(g_bench.bare.Window(), c.width, 0);
  SetView(c.view);
  // Let the window system catch up (moves, resizes), then settle the caches with a few frames.
  for (int i = 0; i < 5; ++i) {
    for (const FrameKind& kind : kKinds) {
      if (kind.onBareWindow) g_bench.bare.MakeCurrent();
      else MakeProgramCurrent();
      kind.frame();
    }
  }
  MakeProgramCurrent();
  gfx::Device* device = ProgramDevice();
  if (device->BackBufferWidth() != c.width || device->BackBufferHeight() != c.height) {
    return "the program's back buffer is " + std::to_string(device->BackBufferWidth()) + " x " +
           std::to_string(device->BackBufferHeight());
  }
  if (c.view == View::Filling && UncoveredPixels() > 0) return "the plane does not fill the window";
  return {};
}

void BM_Frames(benchmark::State& state, const Case& c) {
  if (!ProgramDevice() || !g_bench.plainEffect) {
    state.SkipWithError("no display, no OpenGL device or no tile set");
    return;
  }
  if (std::string why = Prepare(c); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<double> ticks(kKinds.size(), 0.0);
  for (auto _ : state) {
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
      if (kKinds[k].onBareWindow) g_bench.bare.MakeCurrent();
      else MakeProgramCurrent();
      std::uint64_t t0 = SDL_GetPerformanceCounter();
      kKinds[k].frame();
      ticks[k] += double(SDL_GetPerformanceCounter() - t0);
    }
  }
  MakeProgramCurrent();
  double toMs = 1000.0 / double(SDL_GetPerformanceFrequency()) / double(state.iterations());
  std::map<std::string, double> ms;
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    ms[kKinds[k].name] = ticks[k] * toMs;
    state.counters[std::string(kKinds[k].name) + "_ms"] = ticks[k] * toMs;
  }
  for (const Ratio& r : kRatios) {
    state.counters[std::string(r.numerator) + "/" + r.denominator] = ms[r.numerator] / ms[r.denominator];
  }
}

// ---- Output ---------------------------------------------------------------------------------

// One line per case with the medians over the repetitions.
void PrintMedians(const std::vector<CaseMedian>& medians) {
  std::printf("\nMedians over the repetitions, ratios with least..greatest (frame times in ms):\n");
  for (const CaseMedian& c : medians) {
    const std::string& name = c.name;
    const benchmark::UserCounters& counters = c.counters;
    std::printf("%-28s", name.c_str());
    for (const FrameKind& kind : kKinds) {
      auto it = counters.find(std::string(kind.name) + "_ms");
      if (it != counters.end()) std::printf("  %s %.2f", kind.name, double(it->second));
    }
    for (const Ratio& r : kRatios) {
      auto it = counters.find(std::string(r.numerator) + "/" + r.denominator);
      if (it != counters.end()) std::printf("  %s/%s %s", r.numerator, r.denominator, c.WithSpread(it->first).c_str());
    }
    std::printf("\n");
  }
}

// Drops the bare window's window events, so that the program never sees them as its own.
int DropBareWindowEvents(void* bareWindowId, SDL_Event* event) {
  return !(event->type == SDL_WINDOWEVENT && event->window.windowID == *static_cast<Uint32*>(bareWindowId));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static Uint32 bareWindowId = 0;
  if (StartProgram({"forcehal", "width:640", "height:480", "startx:0", "starty:0"}) && ProgramDevice()) {
    g_bench.programWindow = SDL_GL_GetCurrentWindow();
    g_bench.programContext = SDL_GL_GetCurrentContext();
    gfx::EffectDesc plain = TileEffectDesc();
    for (gfx::EffectTechniqueDesc& technique : plain.techniques) {
      if (std::string(technique.name) == "SimpleTechnique") technique.passes[0].samplers[0] = "WangSampler";
    }
    if (gfx::Failed(gfx::Effect::Create(*ProgramDevice(), plain, &g_bench.plainEffect))) g_bench.plainEffect.reset();
    if (g_bench.bare.Open(640, 0, 640, 480)) {
      bareWindowId = SDL_GetWindowID(g_bench.bare.Window());
      SDL_SetEventFilter(DropBareWindowEvents, &bareWindowId);
    } else {
      std::fprintf(stderr, "frame benchmark: no bare window: %s\n", SDL_GetError());
      g_bench.plainEffect.reset();
    }
  } else {
    std::fprintf(stderr, "frame benchmark: needs a display and wang.bmp (set WANGTILES_DATA_DIR)\n");
  }
  for (const Case& c : kCases) {
    WithSpread(benchmark::RegisterBenchmark((std::string("frames/") + c.name).c_str(), BM_Frames, c))
        ->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->MinTime(0.3)
        ->Unit(benchmark::kMillisecond);
  }
  MedianReporter reporter(PrintMedians);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  MakeProgramCurrent();
  g_bench.plainEffect.reset();
  g_bench.bare.Close();
  StopProgram();
  return 0;
}
