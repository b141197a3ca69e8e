// One frame of the default scene (the plane through WangTechnique at N = 32 from the starting
// view) against a plain one-read textured quad of the same size (SimpleTechnique), side by side
// on the OpenGL device, in one run; the counter "ratio" is Wang frame time / plain frame time.
// Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdio>
#include <string>

#include "framework/camera.h"
#include "framework/media_search.h"
#include "gfx/effect.h"
#include "gfx/texture_from_file.h"
#include "src/random_edge_map.h"
#include "src/tile_effect.h"

namespace {

struct Scene {
  SDL_Window* window = nullptr;
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<gfx::Texture> tiles, edges;
  std::unique_ptr<gfx::Effect> effect;
  glm::mat4 wvp{1.0f};
  float quad[20] = {1, 0, -1, 1, 1, -1, 0, -1, 0, 1, 1, 0, 1, 1, 0, -1, 0, 1, 0, 0};

  bool Open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gfx::DeviceDesc desc;
    desc.window = window;
    std::string path;
    if (!window || gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Hardware, desc, &device)) ||
        gfx::Failed(fw::FindMediaFile("wang.bmp", 260, &path)) ||
        gfx::Failed(gfx::CreateTextureFromFile(*device, path, &tiles)) ||
        gfx::Failed(device->CreateTexture(32, 32, 1, gfx::Format::A8R8G8B8, &edges)) ||
        gfx::Failed(gfx::FillTexture(edges.get(), FillRandomTexel, nullptr)) ||
        gfx::Failed(gfx::Effect::Create(*device, TileEffectDesc(), &effect))) {
      return false;
    }
    fw::ModelViewerCamera camera;
    camera.SetViewParams({0, 3, -3}, {0, 0, 0});
    camera.SetProjParams(0.7853982f, 640.0f / 480.0f, 0.1f, 1000.0f);
    camera.SetWindow(640, 480, 0.9f);
    camera.FrameMove(0);
    wvp = camera.World() * camera.View() * camera.Proj();
    return true;
  }

  void Frame(const char* technique) {
    device->Clear(0x002D32AAu, 1.0f);
    device->BeginScene();
    effect->SetTechnique(technique);
    effect->SetMatrix("g_mWorldViewProjection", wvp);
    effect->SetTexture("WangTexture", tiles.get());
    effect->SetTexture("RandTexture", edges.get());
    effect->SetTexture("Texture", tiles.get());
    effect->SetFloat("g_fTexSize", 32.0f);
    effect->SetFloat("g_fInvTexSize", 1.0f / 32.0f);
    unsigned passes = 0;
    effect->Begin(&passes, 0);
    for (unsigned i = 0; i < passes; ++i) {
      effect->BeginPass(i);
      device->Draw(gfx::Primitive::TriangleStrip, 2, quad, 20);
      effect->EndPass();
    }
    effect->End();
    device->EndScene();
    device->Present();  // waits for the frame on a software rasteriser
  }
};

Scene* g_scene = nullptr;

void Run(benchmark::State& state, const char* technique) {
  if (!g_scene) {
    state.SkipWithError("no display or no media");
    return;
  }
  for (auto _ : state) g_scene->Frame(technique);
}

void BM_PlainQuadFrame(benchmark::State& state) { Run(state, "SimpleTechnique"); }
void BM_WangFrame(benchmark::State& state) { Run(state, "WangTechnique"); }

// Both frames alternately in one loop, so the ratio compares them under the same load.
void BM_WangOverPlain(benchmark::State& state) {
  if (!g_scene) {
    state.SkipWithError("no display or no media");
    return;
  }
  double wang = 0, plain = 0;
  for (auto _ : state) {
    std::uint64_t t0 = SDL_GetPerformanceCounter();
    g_scene->Frame("SimpleTechnique");
    std::uint64_t t1 = SDL_GetPerformanceCounter();
    g_scene->Frame("WangTechnique");
    std::uint64_t t2 = SDL_GetPerformanceCounter();
    plain += double(t1 - t0);
    wang += double(t2 - t1);
  }
  double frequency = double(SDL_GetPerformanceFrequency());
  state.counters["plain_ms"] = 1000.0 * plain / frequency / double(state.iterations());
  state.counters["wang_ms"] = 1000.0 * wang / frequency / double(state.iterations());
  state.counters["ratio"] = plain > 0 ? wang / plain : 0;
}

BENCHMARK(BM_PlainQuadFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WangFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WangOverPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Scene scene;
  if (scene.Open()) g_scene = &scene;
  else std::fprintf(stderr, "frame benchmark: needs a display and wang.bmp (set WANGTILES_DATA_DIR)\n");
  benchmark::RunSpecifiedBenchmarks();
  g_scene = nullptr;
  scene.effect.reset();
  scene.tiles.reset();
  scene.edges.reset();
  scene.device.reset();
  if (scene.window) SDL_DestroyWindow(scene.window);
  SDL_Quit();
  return 0;
}
