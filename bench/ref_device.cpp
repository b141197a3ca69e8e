// The program's own frame (the plane, the overlay text and both panels, drawn by the application's
// callbacks) on the reference device against the OpenGL device, in one run: at 640 x 480 in the
// starting view, and at 1920 x 1080 with the camera close enough that the plane fills the window
// in every texture mode; each on all of the process's cores and with both devices pinned to one.
// Rounds alternate between the two configurations of a case; each prints both frame rates and the
// ratio of frame times, and the summary at the end the ratios' median over the rounds with the
// least and the greatest round. The reference device's frame in each mode is also set against
// exact's (on all cores and on one); a corner and a three-colour set's frame against an edge set's
// alike, on each device; and the reference device's frame drawn into memory
// the window shows against copied into the window's surface at present (whole frames, and the
// present alone). Needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_ref_device
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "bench/median_reporter.h"
#include "framework/sdl/sdl_surface.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "image/image_load.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "tests/app_fixture.h"
#include "tests/kind_sets.h"

namespace {

constexpr int kRounds = 5;
constexpr double kSecondsPerRound = 0.4;

int CoresOfThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// While it lives, the process runs on the first of its cores alone; the threads the devices
// start in that time (the reference device's workers, llvmpipe's) inherit it.
class PinnedToOneCore {
 public:
  PinnedToOneCore() {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &saved_)) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
      break;
    }
  }
  ~PinnedToOneCore() {
    if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  PinnedToOneCore(const PinnedToOneCore&) = delete;
  PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

 private:
  cpu_set_t saved_;
  bool pinned_ = false;
};

struct View {
  int width, height;
  bool fill;  // the camera close over the plane, so that it covers the whole window
};

// One side of a comparison: a device, its path and the texture mode it draws.
struct Config {
  gfx::DeviceType type;
  TextureMode mode = TextureMode::Exact;
  bool copiedPresent = false;  // the reference device's frame copied into SDL's window surface at present
  bool presentOnly = false;    // after the first frame, each round presents it again without drawing
  // A set of tests/kind_sets.h of this kind, 64-texel tiles, instead of the media search's.
  std::optional<synth::Tiling> tiling = std::nullopt;
};

// The sets of the kinds' cases, made once: the same painting and tile size for every kind.
const std::vector<gfx::Image>& KindSetLevels(synth::Tiling tiling) {
  static std::map<synth::Tiling, std::vector<gfx::Image>> made;
  std::vector<gfx::Image>& levels = made[tiling];
  if (levels.empty())
    gfx::MakeTextureLevels(test::MakeKindTileSet(tiling, 64), levels, nullptr,
                           TextureSidesOf(tiling));
  return levels;
}

// The ratio of frame times of every round, by case, for the summary.
std::vector<std::pair<std::string, std::vector<double>>> g_roundRatios;

// Frames of one device in a window of its own, drawn as the program draws them, for about
// kSecondsPerRound. Returns seconds per frame (0 when the device cannot be made) and the share
// of the window the plane and panels cover.
struct Measure {
  double secondsPerFrame = 0;
  double coverage = 0;
};

Measure MeasureDevice(const Config& config, const View& view) {
  const gfx::DeviceType type = config.type;
  Measure result;
  Uint32 flags = SDL_WINDOW_SHOWN | (type == gfx::DeviceType::Hardware ? SDL_WINDOW_OPENGL : 0);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, view.width, view.height, flags);
  if (!window) return result;
  fw::SdlSurface surface(window, fw::GlContextApi::DesktopCore, /*zeroCopyPresent=*/!config.copiedPresent);
  gfx::DeviceDesc desc;
  desc.surface = &surface;
  desc.width = view.width;
  desc.height = view.height;
  g_TextureMode = config.mode;
  if (config.tiling) {
    g_ExampleTileSet = KindSetLevels(*config.tiling);
    g_ExampleTileSetTiling = *config.tiling;
  }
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
    // A larger set's mode textures are made on a worker, its first frames drawn without them:
    // the frames timed are the mode's own.
    MakeModeTexturesNow(*device, config.mode);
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
      if (!config.presentOnly) frame();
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
  g_TextureMode = TextureMode::Exact;
  g_ExampleTileSet.clear();
  g_ExampleTileSetTiling = synth::Tiling::Edge;
  if (device) gfx::ReleaseDevice(device);
  SDL_DestroyWindow(window);
  return result;
}

// Rounds alternating between two configurations; the counters name them `a` and `b`.
void Compare(benchmark::State& state, const std::string& caseName, const View& view, const Config& configA,
             const Config& configB, bool pinned, const char* nameA, const char* nameB) {
  if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  static const gfx::Status controls = BuildControls();  // once per process, as the program does
  if (gfx::Failed(controls)) state.SkipWithError("could not build the panels");
  std::unique_ptr<PinnedToOneCore> pin;
  if (pinned) pin = std::make_unique<PinnedToOneCore>();
  double a = 0, b = 0, coverage = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      Measure ma = MeasureDevice(configA, view), mb = MeasureDevice(configB, view);
      if (ma.secondsPerFrame == 0 || mb.secondsPerFrame == 0) {
        state.SkipWithError("could not make both devices");
        break;
      }
      a += ma.secondsPerFrame;
      b += mb.secondsPerFrame;
      ratios.push_back(ma.secondsPerFrame / mb.secondsPerFrame);
      coverage = ma.coverage;
    }
  }
  const int cores = CoresOfThisProcess();
  pin.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (a == 0 || b == 0) return;
  state.counters[std::string("fps_") + nameA] = double(ratios.size()) / a;
  state.counters[std::string("fps_") + nameB] = double(ratios.size()) / b;
  state.counters[std::string(nameA) + "_over_" + nameB] = a / b;  // frame time ratio
  state.counters["cores"] = cores;
  state.counters["coverage"] = coverage;
  g_roundRatios.emplace_back(caseName + "  " + nameA + "/" + nameB, ratios);
}

const View kDefault640{640, 480, false};
const View kFill1080{1920, 1080, true};
const Config kRefExact{gfx::DeviceType::Reference}, kGlExact{gfx::DeviceType::Hardware};

void PrintRoundRatios(const std::vector<CaseMedian>&) {
  std::printf("\nFrame time ratios, median of %d rounds (least..greatest):\n", kRounds);
  for (const auto& [name, ratios] : g_roundRatios) std::printf("  %-64s %s\n", name.c_str(), MedianWithSpread(ratios).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto add = [](const std::string& name, const View& view, Config a, Config b, bool pinned, const char* nameA,
                const char* nameB) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) { Compare(state, name, view, a, b, pinned, nameA, nameB); })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  };
  for (bool pinned : {false, true}) {
    const std::string cores = pinned ? "/one_core" : "/all_cores";
    add("ReferenceVersusOpenGl/640x480" + cores, kDefault640, kRefExact, kGlExact, pinned, "ref", "gl");
    for (int m = 0; m < kTextureModeCount; ++m) {
      const auto mode = static_cast<TextureMode>(m);
      add(std::string("ReferenceVersusOpenGl/1920x1080_filling/") + TextureModeName(mode) + cores, kFill1080,
          {gfx::DeviceType::Reference, mode}, {gfx::DeviceType::Hardware, mode}, pinned, "ref", "gl");
    }
  }
  for (bool pinned : {false, true}) {
    for (int m = 1; m < kTextureModeCount; ++m) {
      const auto mode = static_cast<TextureMode>(m);
      add(std::string("ReferenceModeVersusExact/1920x1080_filling/") + TextureModeName(mode) +
              (pinned ? "/one_core" : "/all_cores"),
          kFill1080, {gfx::DeviceType::Reference, mode}, kRefExact, pinned, TextureModeName(mode), "exact");
    }
  }
  // A corner or three-colour set against the two-colour edge set, painted alike with tiles of the
  // same size, in the modes that read them by their own lookups, on both devices.
  for (bool pinned : {false, true})
    for (synth::Tiling tiling : {synth::Tiling::Corner, synth::Tiling::Edge3})
      for (TextureMode mode : {TextureMode::Exact, TextureMode::Filtered})
        for (gfx::DeviceType type : {gfx::DeviceType::Reference, gfx::DeviceType::Hardware}) {
          const std::string kind(synth::TilingName(tiling));
          add(std::string(type == gfx::DeviceType::Reference ? "ReferenceKindVersusEdge" : "OpenGlKindVersusEdge") +
                  "/1920x1080_filling/" + kind + "/" + TextureModeName(mode) + (pinned ? "/one_core" : "/all_cores"),
              kFill1080, {type, mode, false, false, tiling}, {type, mode, false, false, synth::Tiling::Edge}, pinned,
              kind == "corner" ? "corner" : "edge3", "edge");
        }
  // The reference device's frame drawn into memory the window shows, against drawn into its own
  // and copied into the window's at present.
  const Config kRefCopied{gfx::DeviceType::Reference, TextureMode::Exact, true};
  add("ReferenceSharedVersusCopiedPresent/640x480/one_core", kDefault640, kRefExact, kRefCopied, true, "shared",
      "copied");
  add("ReferenceSharedVersusCopiedPresent/1920x1080/all_cores", {1920, 1080, false}, kRefExact, kRefCopied, false,
      "shared", "copied");
  add("ReferenceSharedVersusCopiedPresent/1920x1080_filling/all_cores", kFill1080, kRefExact, kRefCopied, false,
      "shared", "copied");
  // The present alone, the frame drawn once.
  Config sharedAlone = kRefExact, copiedAlone = kRefCopied;
  sharedAlone.presentOnly = copiedAlone.presentOnly = true;
  add("ReferenceSharedVersusCopiedPresentAlone/640x480", kDefault640, sharedAlone, copiedAlone, true, "shared", "copied");
  add("ReferenceSharedVersusCopiedPresentAlone/1920x1080", {1920, 1080, false}, sharedAlone, copiedAlone, true, "shared",
      "copied");
  MedianReporter reporter(PrintRoundRatios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
