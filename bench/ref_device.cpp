// The program's own frame (the plane through the Wang technique, the overlay text and both panels,
// drawn by the application's callbacks) on the reference device against the OpenGL device on the
// same cores, in one run: at 640 x 480 in the starting view, and at 1920 x 1080 with the camera
// close enough that the plane fills the window. Rounds alternate between the devices; each prints
// both frame rates and the ratio of frame times. The reference device's span programs are also
// set against its pixel-by-pixel path. Compare one core against all by pinning the process:
//   xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 0 build/bench/bench_ref_device
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"

namespace {

constexpr int kRounds = 4;
constexpr double kSecondsPerRound = 0.4;

int CoresOfThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

struct View {
  int width, height;
  bool fill;  // the camera close over the plane, so that it covers the whole window
};

// Frames of one device in a window of its own, drawn as the program draws them, for about
// kSecondsPerRound. Returns seconds per frame (0 when the device cannot be made) and the share
// of the window the plane and panels cover.
struct Measure {
  double secondsPerFrame = 0;
  double coverage = 0;
};

Measure MeasureDevice(gfx::DeviceType type, const View& view, bool pixelByPixel) {
  Measure result;
  Uint32 flags = SDL_WINDOW_SHOWN | (type == gfx::DeviceType::Hardware ? SDL_WINDOW_OPENGL : 0);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, view.width, view.height, flags);
  if (!window) return result;
  gfx::DeviceDesc desc;
  desc.window = window;
  desc.width = view.width;
  desc.height = view.height;
  desc.pixelByPixel = pixelByPixel;
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<gfx::Font> guiFont;
  std::unique_ptr<gfx::Sprite> guiSprite;
  gfx::FontDesc fontDesc;
  fontDesc.height = 14;  // the framework's GUI font
  const fw::BackBufferDesc backBuffer{view.width, view.height};
  if (gfx::Succeeded(gfx::CreateDevice(type, desc, &device)) &&
      gfx::Succeeded(HandleDeviceCreated(device.get(), backBuffer, nullptr)) &&
      gfx::Succeeded(HandleDeviceReset(device.get(), backBuffer, nullptr)) &&
      gfx::Succeeded(gfx::Font::Create(*device, fontDesc, &guiFont)) &&
      gfx::Succeeded(gfx::Sprite::Create(*device, &guiSprite))) {
    if (view.fill) g_ViewCamera.SetViewParams({0.0f, 0.5f, -0.5f}, {0.0f, 0.0f, 0.0f});
    g_ViewCamera.FrameMove(0);
    auto frame = [&] {
      RenderFrame(device.get(), 0.0, 0.0f, nullptr);
      if (gfx::Succeeded(device->BeginScene())) {
        g_ButtonPanel.Render(*guiSprite, *guiFont, 0.0f);
        g_SizePanel.Render(*guiSprite, *guiFont, 0.0f);
        device->EndScene();
      }
    };
    frame();
    gfx::Image image;
    device->ReadBack(&image);
    std::size_t drawn = 0;
    for (std::uint32_t t : image.texels) drawn += (t & 0xFFFFFFu) != 0x2D32AAu;
    result.coverage = image.texels.empty() ? 0 : double(drawn) / double(image.texels.size());
    device->Present();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    do {
      frame();
      device->Present();
      ++frames;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < kSecondsPerRound);
    result.secondsPerFrame = elapsed / frames;
  }
  guiSprite.reset();
  guiFont.reset();
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  if (device) gfx::ReleaseDevice(device);
  SDL_DestroyWindow(window);
  return result;
}

// Rounds alternating between two configurations; the counters name them `a` and `b`.
void Compare(benchmark::State& state, const View& view, gfx::DeviceType typeA, bool scalarA, gfx::DeviceType typeB,
             bool scalarB, const char* nameA, const char* nameB) {
  if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  static const gfx::Status controls = BuildControls();  // once per process, as the program does
  if (gfx::Failed(controls)) state.SkipWithError("could not build the panels");
  double a = 0, b = 0, coverage = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      Measure ma = MeasureDevice(typeA, view, scalarA), mb = MeasureDevice(typeB, view, scalarB);
      if (ma.secondsPerFrame == 0 || mb.secondsPerFrame == 0) {
        state.SkipWithError("could not make both devices");
        break;
      }
      a += ma.secondsPerFrame;
      b += mb.secondsPerFrame;
      coverage = ma.coverage;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (a == 0 || b == 0) return;
  state.counters[std::string("fps_") + nameA] = kRounds / a * double(state.iterations());
  state.counters[std::string("fps_") + nameB] = kRounds / b * double(state.iterations());
  state.counters[std::string(nameA) + "_over_" + nameB] = a / b;  // frame time ratio
  state.counters["cores"] = CoresOfThisProcess();
  state.counters["coverage"] = coverage;
}

const View kDefault640{640, 480, false};
const View kFill1080{1920, 1080, true};

void BM_ReferenceVersusOpenGl_640x480(benchmark::State& state) {
  Compare(state, kDefault640, gfx::DeviceType::Reference, false, gfx::DeviceType::Hardware, false, "ref", "gl");
}
void BM_ReferenceVersusOpenGl_PlaneFilling1080p(benchmark::State& state) {
  Compare(state, kFill1080, gfx::DeviceType::Reference, false, gfx::DeviceType::Hardware, false, "ref", "gl");
}
void BM_ReferenceSpansVersusPixelByPixel_640x480(benchmark::State& state) {
  Compare(state, kDefault640, gfx::DeviceType::Reference, false, gfx::DeviceType::Reference, true, "spans", "pixels");
}
BENCHMARK(BM_ReferenceVersusOpenGl_640x480)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReferenceVersusOpenGl_PlaneFilling1080p)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReferenceSpansVersusPixelByPixel_640x480)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
