// The table of what each texture mode buys, on each tile set given (by default the committed set
// and one that tilegen makes from the layered-rock example): cost per frame on the OpenGL device
// at 1920 x 1080 with the plane filling the window, as a ratio to exact (medians of rounds that
// draw every mode side by side); on the reference device, in the default view, zoomed out ten
// notches and at a grazing view, the error against the mode's own 4 x 4 supersampled truth and
// the contrast kept (the plane's luminance deviation over filtered's, which shows the set's texels
// unblended at the same scale through the same filter), and the mean colour's distance to filtered's; and in texture space, over
// 16 x 16 cells at one texel per pixel, the repetition (the highest luminance autocorrelation at
// shifts of whole cells up to 4 each way, which holds the set's own period of 4) and the structure
// (correlation length over the tile set's own).
// A set of another kind (its file names it: tilegen --tiling) is drawn by its kind's lookup in the
// exact and filtered modes, and measured on its own layout (lattice peak, periodic share,
// corner/centre spread, seam contrast); by default the table also has a corner and a three-colour
// set made from the layered-rock example. With --picture=FILE it also writes the split view
// (filtered | stochastic) as the program draws it, and with --kinds-picture=FILE the split view
// of the edge set against the corner set made from the same example (filtered | filtered).
// Needs a display of at least 1920 x 1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_technique_table [--picture=FILE] [SET...]
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/program.h"
#include "bench/views.h"
#include "framework/screenshot.h"
#include "image/image_load.h"
#include "src/example_tile_set.h"
#include "tests/oracles/pixel_programs.h"
#include "image/image_file.h"
#include "src/mode_textures.h"
#include "src/random_edge_map.h"
#include "synth/set_verdict.h"
#include "tests/app_fixture.h"
#include "synth/wang_lookup.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kSupersample = 4;

struct ViewDesc {
  const char* name;
  glm::vec3 eye;
  int wheelNotches;
};
constexpr ViewDesc kViews[] = {
    {"default", {0.0f, 3.0f, -3.0f}, 0}, {"zoomed out", {0.0f, 3.0f, -3.0f}, -10}, {"grazing", {0.0f, 0.6f, -2.2f}, 0}};
constexpr int kViewCount = 3;

// The plane alone as the application draws it on `device` (no overlay text, no panels).
gfx::Image RenderPlane(gfx::Device& device, const ViewDesc& view, TextureMode mode, float lodBias) {
  g_TextureMode = mode;
  g_fLodBias = lodBias;
  g_nTexSize = 32;
  g_nRandState = 1;
  const fw::BackBufferDesc backBuffer{device.BackBufferWidth(), device.BackBufferHeight()};
  gfx::Image frame;
  if (gfx::Failed(HandleDeviceCreated(&device, backBuffer, nullptr)) ||
      gfx::Failed(HandleDeviceReset(&device, backBuffer, nullptr))) {
    std::fprintf(stderr, "technique table: the reference device cannot draw the plane\n");
    std::exit(1);
  }
  g_pOverlayFont.reset();
  MakeModeTexturesNow(device, mode);  // a large set's are made on a worker: not drawn without them
  g_ViewCamera.SetViewParams(view.eye, glm::vec3(0.0f));
  for (int notch = 0; notch < std::abs(view.wheelNotches); ++notch) {
    fw::Message wheel;
    wheel.kind = fw::MessageKind::Wheel;
    wheel.wheelDelta = view.wheelNotches < 0 ? -120 : 120;
    g_ViewCamera.HandleMessage(wheel);
    g_ViewCamera.FrameMove(0.0f);
  }
  g_ViewCamera.FrameMove(0.0f);
  RenderFrame(&device, 0.0, 0.0f, nullptr);
  device.ReadBack(&frame);
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  g_fLodBias = 0.0f;
  return frame;
}

// RGB in 0..255 per pixel and whether the pixel is the plane's, box-filtered from a bigger frame.
struct Picture {
  int width = 0, height = 0;
  std::vector<glm::vec3> rgb;
  std::vector<bool> plane;
};

Picture Downsample(const gfx::Image& image, int factor) {
  Picture p{image.width / factor, image.height / factor, {}, {}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      glm::vec3 sum(0.0f);
      bool plane = true;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          const std::uint32_t t = image.at(x * factor + i, y * factor + j);
          sum += glm::vec3(gfx::RedOf(t), gfx::GreenOf(t), gfx::BlueOf(t));
          plane = plane && (t & 0xFFFFFFu) != 0x2D32AAu;
        }
      p.rgb.push_back(sum / float(factor * factor));
      p.plane.push_back(plane);
    }
  return p;
}

float Luminance(glm::vec3 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

struct PlaneFigures {
  double error = 0, deviation = 0;
  glm::dvec3 mean{0.0};
};

PlaneFigures Compare(const Picture& frame, const Picture& truth) {
  PlaneFigures f;
  double n = 0, sum = 0, squares = 0;
  for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
    if (!frame.plane[i] || !truth.plane[i]) continue;
    const glm::vec3 d = glm::abs(frame.rgb[i] - truth.rgb[i]);
    f.error += (d.x + d.y + d.z) / 3.0;
    f.mean += glm::dvec3(frame.rgb[i]);
    const double l = Luminance(frame.rgb[i]);
    sum += l, squares += l * l, n += 1;
  }
  if (n == 0) return f;
  f.error /= n, f.mean /= n;
  f.deviation = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
  return f;
}

// ---- Texture space -------------------------------------------------------------------------

// Luminance over a square that wraps, and its normalised autocorrelation.
struct Field {
  int side = 0;
  std::vector<float> l;
  double Correlation(int dx, int dy) const {
    double mean = 0;
    for (float v : l) mean += v;
    mean /= double(l.size());
    double variance = 0, product = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const double a = l[std::size_t(y) * side + x] - mean;
        const double b = l[std::size_t((y + dy) % side) * side + (x + dx) % side] - mean;
        variance += a * a, product += a * b;
      }
    return variance > 0 ? product / variance : 0.0;
  }
  // The least shift (mean of x and y) at which the correlation falls below 1/e.
  double CorrelationLength() const {
    double previous = 1.0;
    for (int s = 1; s < side / 2; ++s) {
      const double c = 0.5 * (Correlation(s, 0) + Correlation(0, s));
      if (c < 1.0 / M_E) return double(s - 1) + (previous - 1.0 / M_E) / (previous - c);
      previous = c;
    }
    return side / 2;
  }
};

gfx::CpuSampler Sampler(const std::vector<gfx::Image>& chain, gfx::SamplerState state) {
  gfx::CpuSampler s;
  s.image = &chain[0];
  s.state = state;
  s.levels = chain.data();
  s.levelCount = int(chain.size());
  return s;
}

// The mode over cells x cells of the plane at N = cells, one tile-set texel a pixel, through the
// same pixel functions the reference device runs.
Field RenderTextureSpace(TextureMode mode, const gfx::Image& set, const ModeTextureImages& images, int cells,
                         synth::Tiling tiling) {
  constexpr gfx::SamplerState chainState{gfx::Filter::Linear, gfx::Filter::Linear, gfx::Filter::Linear,
                                         gfx::AddressMode::Wrap, gfx::AddressMode::Wrap};
  constexpr gfx::SamplerState tableState{gfx::Filter::Linear, gfx::Filter::Linear, gfx::Filter::None,
                                         gfx::AddressMode::Clamp, gfx::AddressMode::Clamp};
  g_nRandState = 1;
  gfx::Image edgeMap(cells, cells);
  FillRandomEdgeMap(edgeMap);
  const std::vector<gfx::Image> edgeChain{edgeMap}, setChain{set}, tableChain{images.stochastic.table};
  const std::vector<gfx::Image> tileMapChain{MakeTileMap(edgeMap, tiling)};
  const gfx::CpuSampler edges = Sampler(edgeChain, kEdgeMapSamplerState), tiles = Sampler(setChain, kTileSetSamplerState);
  const gfx::CpuSampler tileMap = Sampler(tileMapChain, kEdgeMapSamplerState);
  const gfx::CpuSampler wrapped = Sampler(images.filteredWang, chainState);
  const gfx::CpuSampler gaussian = Sampler(images.stochastic.levels, chainState), table = Sampler(tableChain, tableState);
  const float invTiles = 1.0f / float(synth::TilesPerSide(tiling));
  const bool ownLookup = tiling != synth::Tiling::Edge;
  const int side = cells * set.width / synth::TilesPerSide(tiling);
  const float n = float(cells), step = 1.0f / float(side);
  const glm::vec2 ddx(step, 0.0f), ddy(0.0f, step);
  Field f{side, std::vector<float>(std::size_t(side) * side)};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const glm::vec2 uv((float(x) + 0.5f) * step, (float(y) + 0.5f) * step);
      glm::vec4 c;
      switch (mode) {
        case TextureMode::Exact:
          if (ownLookup) {
            const WangTileCoord t = ComputeTileMapCoord(uv.x, uv.y, n, invTiles, tileMap);
            c = tiles.Sample(t.u, t.v);
          } else {
            c = WangPixel(uv.x, uv.y, n, 1.0f / n, edges, tiles);
          }
          break;
        case TextureMode::Filtered:
          c = ownLookup ? oracle::FilteredTileMapPixel(uv, ddx, ddy, n, invTiles, 0.0f, tileMap, wrapped)
                        : oracle::FilteredWangPixel(uv, ddx, ddy, n, 1.0f / n, 0.0f, edges, wrapped);
          break;
        case TextureMode::Repeat: c = oracle::RepeatPixel(uv, ddx, ddy, n, 0.0f, wrapped, invTiles); break;
        case TextureMode::Hex: c = oracle::HexPixel(uv, ddx, ddy, n, 0.0f, wrapped, invTiles); break;
        case TextureMode::Stochastic:
          c = oracle::StochasticPixel(uv, ddx, ddy, n, 0.0f, images.stochastic.colour, gaussian, table, invTiles);
          break;
      }
      f.l[std::size_t(y) * side + x] = Luminance(glm::clamp(glm::vec3(c), 0.0f, 1.0f) * 255.0f);
    }
  return f;
}

// The highest correlation at shifts of whole cells, 0 to 4 each way (not both 0).
double RepetitionPeak(const Field& f, int cellTexels) {
  double peak = -1.0;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i)
      if (i || j) peak = std::max(peak, f.Correlation(i * cellTexels, j * cellTexels));
  return peak;
}

// ---- Cost on the OpenGL device -------------------------------------------------------------

double Ticks(TextureMode mode, int frames) {
  gfx::Device* device = g_Framework.Device();
  g_TextureMode = mode;
  const std::uint64_t t0 = SDL_GetPerformanceCounter();
  for (int i = 0; i < frames; ++i) {
    device->Clear(0x002D32AAu, 1.0f);
    if (gfx::Succeeded(device->BeginScene())) {
      DrawPlane(device, g_ViewCamera.World() * g_ViewCamera.View() * g_ViewCamera.Proj());
      device->EndScene();
    }
    device->Present();
  }
  return double(SDL_GetPerformanceCounter() - t0);
}

// Each mode's frame over exact's, the median of `rounds` rounds that draw every mode in turn.
std::vector<double> CostRatios(int rounds, int frames) {
  if (gfx::Failed(g_Framework.ResizeBackBuffer(1920, 1080))) return {};
  SetView(View::Filling);
  for (int m = 0; m < kTextureModeCount; ++m) {
    MakeModeTexturesNow(*g_Framework.Device(), static_cast<TextureMode>(m));
    Ticks(static_cast<TextureMode>(m), 3);
  }
  std::vector<std::vector<double>> ratios(kTextureModeCount);
  for (int r = 0; r < rounds; ++r) {
    double t[kTextureModeCount];
    for (int m = 0; m < kTextureModeCount; ++m) t[m] = Ticks(static_cast<TextureMode>(m), frames);
    for (int m = 0; m < kTextureModeCount; ++m) ratios[std::size_t(m)].push_back(t[m] / t[0]);
  }
  std::vector<double> medians;
  for (auto& v : ratios) {
    std::sort(v.begin(), v.end());
    medians.push_back(v[v.size() / 2]);
  }
  return medians;
}

// The split view, `left` | `right`, at a view close over the plane (N = 8), as the program draws
// it with its overlay and panels, written to `path` (PNG).
bool WriteSplitPicture(const std::string& path, TextureMode left, TextureMode right) {
  if (gfx::Failed(g_Framework.ResizeBackBuffer(960, 540))) return false;
  const std::uint32_t savedSize = g_nTexSize;
  g_nTexSize = 8;
  g_pRandTexture.reset();
  if (gfx::Failed(CreateRandomEdgeMap(g_Framework.Device()))) return false;
  g_ViewCamera.SetViewParams(glm::vec3(0.0f, 0.55f, -1.25f), glm::vec3(0.0f, 0.0f, 0.1f));
  g_ViewCamera.FrameMove(0.0f);
  g_TextureMode = left;
  g_CompareMode = right;
  g_bSplitView = true;
  gfx::Image frame;
  for (int i = 0; i < 2; ++i) g_Framework.RunOneTurn();
  const bool read = gfx::Succeeded(g_Framework.Device()->ReadBack(&frame));
  g_bSplitView = false;
  g_nTexSize = savedSize;
  g_pRandTexture.reset();
  return read && gfx::Succeeded(CreateRandomEdgeMap(g_Framework.Device())) && fw::WritePng(path, frame);
}

// The split view of the first edge set and the first corner set among `sets` (filtered on both
// sides), close over the plane at N = 8 as WriteSplitPicture draws it, written to `path`.
bool WriteKindsPicture(const std::string& path, const std::vector<std::pair<std::string, std::string>>& sets) {
  std::string edge, corner;
  for (const auto& [name, file] : sets) {
    std::vector<gfx::Image> levels;
    synth::Tiling tiling = synth::Tiling::Edge;
    if (gfx::Failed(LoadTileSetFile(file, &levels, &tiling, nullptr))) continue;
    if (tiling == synth::Tiling::Edge && name.find("tilegen") != std::string::npos && edge.empty()) edge = file;
    if (tiling == synth::Tiling::Corner && corner.empty()) corner = file;
  }
  if (edge.empty() || corner.empty()) return false;
  const std::string savedPath = g_TileSetPath;
  g_TileSetPath = edge;
  g_CompareTiling = synth::Tiling::Corner;
  g_CompareTileSetPath = corner;
  g_Framework.RemakeDevice();
  g_Framework.RunOneTurn();
  const bool written = WriteSplitPicture(path, TextureMode::Filtered, TextureMode::Filtered);
  g_CompareTiling.reset();
  g_CompareTileSetPath.clear();
  g_TileSetPath = savedPath;
  g_Framework.RemakeDevice();
  g_Framework.RunOneTurn();
  return written;
}

// The same on the reference device (all cores), with its whole frame at 1920 x 1080 as the
// program draws it; `rounds` rounds of `frames` frames a mode.
std::vector<double> ReferenceCostRatios(int rounds, int frames) {
  gfx::DeviceDesc desc;
  desc.width = 1920, desc.height = 1080;
  std::unique_ptr<gfx::Device> device;
  if (gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device))) return {};
  const fw::BackBufferDesc backBuffer{1920, 1080};
  if (gfx::Failed(HandleDeviceCreated(device.get(), backBuffer, nullptr)) ||
      gfx::Failed(HandleDeviceReset(device.get(), backBuffer, nullptr)))
    return {};
  g_pOverlayFont.reset();
  SetView(View::Filling);
  gfx::Image frame;
  auto ticks = [&](TextureMode mode) {
    g_TextureMode = mode;
    const std::uint64_t t0 = SDL_GetPerformanceCounter();
    // The device draws on its workers; reading the frame back waits for them.
    for (int i = 0; i < frames; ++i) RenderFrame(device.get(), 0.0, 0.0f, nullptr), device->ReadBack(&frame);
    return double(SDL_GetPerformanceCounter() - t0);
  };
  for (int m = 0; m < kTextureModeCount; ++m) {
    MakeModeTexturesNow(*device, static_cast<TextureMode>(m));
    ticks(static_cast<TextureMode>(m));
  }
  std::vector<std::vector<double>> ratios(kTextureModeCount);
  for (int r = 0; r < rounds; ++r) {
    double t[kTextureModeCount];
    for (int m = 0; m < kTextureModeCount; ++m) t[m] = ticks(static_cast<TextureMode>(m));
    for (int m = 0; m < kTextureModeCount; ++m) ratios[std::size_t(m)].push_back(t[m] / t[0]);
  }
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  std::vector<double> medians;
  for (auto& v : ratios) {
    std::sort(v.begin(), v.end());
    medians.push_back(v[v.size() / 2]);
  }
  return medians;
}

struct SetFigures {
  std::string name;
  synth::Tiling tiling = synth::Tiling::Edge;
  PlaneFigures plane[kTextureModeCount][kViewCount];
  double repetition[kTextureModeCount] = {}, structure[kTextureModeCount] = {};
  std::vector<double> cost, referenceCost;
  bool measured = false;  // the set's own figures, on its kind's layout
  synth::SetFigures own;
};

void MeasureOnReference(SetFigures& s, const std::string& path, const std::string& examplePath) {
  g_TileSetPath = path;
  std::vector<gfx::Image> loaded;
  std::string error;
  if (gfx::Failed(LoadTileSetFile(path, &loaded, &s.tiling, &error))) {
    std::fprintf(stderr, "technique table: cannot read %s: %s\n", path.c_str(), error.c_str());
    std::exit(1);
  }
  gfx::Image picture, example;
  if (gfx::Succeeded(gfx::ReadImageFile(path, &picture)) &&
      (examplePath.empty() || gfx::Succeeded(gfx::ReadImageFile(examplePath, &example))))
    s.measured = synth::MeasureSet(picture, example.empty() ? nullptr : &example, &s.own, &error, s.tiling);
  auto makeReference = [](int w, int h) {
    gfx::DeviceDesc desc;
    desc.width = w, desc.height = h;
    std::unique_ptr<gfx::Device> device;
    if (gfx::Failed(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device))) std::exit(1);
    return device;
  };
  std::unique_ptr<gfx::Device> small = makeReference(kWidth, kHeight);
  std::unique_ptr<gfx::Device> big = makeReference(kWidth * kSupersample, kHeight * kSupersample);
  for (int v = 0; v < kViewCount; ++v) {
    for (int m = 0; m < kTextureModeCount; ++m) {
      const TextureMode mode = static_cast<TextureMode>(m);
      const Picture frame = Downsample(RenderPlane(*small, kViews[v], mode, 0.0f), 1);
      const Picture truth = Downsample(RenderPlane(*big, kViews[v], mode, -16.0f), kSupersample);
      s.plane[m][v] = Compare(frame, truth);
    }
  }
  s.referenceCost = ReferenceCostRatios(5, 2);
  const ModeTextureImages images = MakeModeTextureImages(loaded[0], {.filteredWang = true, .stochastic = true});
  // The set itself, which wraps by its own layout.
  Field own{loaded[0].width, {}};
  if (loaded[0].width != loaded[0].height) std::exit(1);
  for (std::uint32_t t : loaded[0].texels)
    own.l.push_back(Luminance(glm::vec3(gfx::RedOf(t), gfx::GreenOf(t), gfx::BlueOf(t))));
  const double ownLength = own.CorrelationLength();
  for (int m = 0; m < kTextureModeCount; ++m) {
    const Field f = RenderTextureSpace(static_cast<TextureMode>(m), loaded[0], images, 16, s.tiling);
    s.repetition[m] = RepetitionPeak(f, loaded[0].width / synth::TilesPerSide(s.tiling));
    s.structure[m] = f.CorrelationLength() / ownLength;
  }
}

void Print(const SetFigures& s) {
  std::printf("\ntile set: %s, %s kind (%d tiles)\n", s.name.c_str(), std::string(synth::TilingName(s.tiling)).c_str(),
              synth::TilesPerSide(s.tiling) * synth::TilesPerSide(s.tiling));
  if (s.measured && s.own.laidOut) {
    std::printf("its own layout: lattice peak %+.3f, periodic share %.1f %%, corner/centre spread %.2f", s.own.seams.latticePeak,
                100.0 * s.own.layout.periodicShare, s.own.layout.cornerSpread);
    if (s.own.seamsMeasured) std::printf(", seam contrast %.2f", s.own.seams.seamContrast);
    std::printf("\n");
  }
  std::printf("%-10s %6s %6s   %-22s   %-22s   %-15s %10s %9s\n", "mode", "cost", "REF", "error (default/zoomed/", "contrast (default/",
              "mean colour off", "repetition", "structure");
  std::printf("%-10s %6s %6s   %-22s   %-22s   %-15s %10s %9s\n", "", "", "", "grazing)", "zoomed/grazing)", "filtered", "", "");
  for (int m = 0; m < kTextureModeCount; ++m) {
    const PlaneFigures* p = s.plane[m];
    const glm::dvec3 off = glm::abs(p[0].mean - s.plane[int(TextureMode::Filtered)][0].mean);
    char cost[16] = "-";
    char referenceCost[16] = "-";
    if (!s.cost.empty()) std::snprintf(cost, sizeof cost, "%.2f", s.cost[std::size_t(m)]);
    if (!s.referenceCost.empty())
      std::snprintf(referenceCost, sizeof referenceCost, "%.2f", s.referenceCost[std::size_t(m)]);
    std::printf("%-10s %6s %6s   %6.2f %6.2f %6.2f     %6.2f %6.2f %6.2f     %6.2f %15.2f %9.2f\n",
                TextureModeName(static_cast<TextureMode>(m)), cost, referenceCost, p[0].error, p[1].error, p[2].error,
                p[0].deviation / s.plane[int(TextureMode::Filtered)][0].deviation,
                p[1].deviation / s.plane[int(TextureMode::Filtered)][1].deviation,
                p[2].deviation / s.plane[int(TextureMode::Filtered)][2].deviation, std::max({off.x, off.y, off.z}), s.repetition[m],
                s.structure[m]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("before");
  std::vector<std::pair<std::string, std::string>> sets;  // name, path
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "wt_technique_table";
  std::string picture, kindsPicture;
  std::vector<std::string> examples;  // each set's example, when known
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--picture=", 10) == 0) picture = argv[i] + 10;
    else if (std::strncmp(argv[i], "--kinds-picture=", 16) == 0) kindsPicture = argv[i] + 16;
    else sets.push_back({argv[i], argv[i]});
  }
  examples.resize(sets.size());
  if (sets.empty()) {
    std::filesystem::create_directories(scratch);
    const std::string example = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/layered_rock.png";
    sets = {{"stones (media/wang.bmp)", WANGTILES_SOURCE_DIR "/media/wang.bmp"}};
    examples = {""};
    for (const char* kind : {"edge", "corner", "edge3"}) {
      const std::string out = (scratch / (std::string("layered_rock_") + kind + ".png")).string();
      const std::string command = "'" TILEGEN_BIN "' --tiling " + std::string(kind) + " --example '" + example +
                                  "' -o '" + out + "' > /dev/null";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "technique table: tilegen failed: %s\n", command.c_str());
        return 1;
      }
      sets.push_back({std::string("layered rock (tilegen --tiling ") + kind + ")", out});
      examples.push_back(example);
    }
  }
  std::vector<SetFigures> figures(sets.size());
  // Cost first: one program on the OpenGL device (which also builds the controls and the plane
  // the reference device then draws), its tile set changed as a dropped file changes it.
  g_TileSetPath = sets[0].second;
  const std::string tileSetWord = "tileset:" + sets[0].second;
  if (StartProgram({"forcehal", "width:640", "height:480", "startx:0", "starty:0", tileSetWord.c_str()}) &&
      g_Framework.Device()) {
    if (!picture.empty() && !WriteSplitPicture(picture, TextureMode::Filtered, TextureMode::Stochastic))
      std::fprintf(stderr, "technique table: could not write %s\n", picture.c_str());
    if (!kindsPicture.empty() && !WriteKindsPicture(kindsPicture, sets))
      std::fprintf(stderr, "technique table: could not write %s\n", kindsPicture.c_str());
    for (std::size_t i = 0; i < sets.size(); ++i) {
      if (i > 0) {
        UseDroppedTileSet(sets[i].second);
        WaitForExampleSyntheses();
        UseFinishedExampleTileSet();
      }
      figures[i].cost = CostRatios(7, 10);
    }
    g_TextureMode = TextureMode::Exact;
    StopProgram();
  } else {
    std::fprintf(stderr, "technique table: no OpenGL device, no costs\n");
  }
  for (std::size_t i = 0; i < sets.size(); ++i) {
    figures[i].name = sets[i].first;
    MeasureOnReference(figures[i], sets[i].second, examples[i]);
    std::fprintf(stderr, "measured %s on the reference device\n", sets[i].first.c_str());
  }
  for (const SetFigures& s : figures) Print(s);
  std::printf("\ncost: GL frame of the plane alone at 1920 x 1080 filling the window, over exact's (median of 7 rounds);\n"
              "  REF: the reference device's whole frame there on all cores, over exact's (median of 5 rounds)\n"
              "error: mean absolute difference per channel against the mode's own truth (the same view at 4 x 4\n"
              "  the resolution, box-filtered, its textures read at level 0), in 1/255, on the reference device\n"
              "contrast: the plane's luminance deviation over filtered's (the set's texels at the same scale and filter)\n"
              "mean colour off filtered: the largest channel's difference of the plane's mean, default view, in 1/255\n"
              "repetition: highest luminance autocorrelation at shifts of whole cells up to 4 each way, 16 x 16 cells\n"
              "  at one texel a pixel (the set's own period is its tiles a side: 4 cells, 9 for three colours)\n"
              "structure: correlation length of that region (autocorrelation below 1/e) over the tile set's own\n"
              "  (a corner or three-colour set: its exact and filtered rows are its own lookup's; its own layout's\n"
              "  figures as tilegen --check prints them; each kind's filtered frame against the edge set's:\n"
              "  bench_ref_device --benchmark_filter=KindVersusEdge)\n");
  std::filesystem::remove_all(scratch);
  PrintLoadAverage("after");
  return 0;
}
