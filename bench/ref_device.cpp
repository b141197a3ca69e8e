// Frame rate of the CPU reference device on a frame like the program's default one: a clear and
// a 640 x 480 perspective view of the textured plane through a pixel program making four texture
// reads (three point reads of an edge map, one bilinear read of a tile set), with one worker
// thread and with one per core, and next to the OpenGL device (needs a display: run under
// xvfb-run; without one those runs are skipped). The programs here are the benchmark's own.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include "gfx/cpu_sampler.h"
#include "gfx/device.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kMapSize = 32, kTileSetSize = 256;

// The plane: x, y, z, u, v; a strip of two triangles.
constexpr float kPlane[4][5] = {{1, 0, -1, 1, 1}, {-1, 0, -1, 0, 1}, {1, 0, 1, 1, 0}, {-1, 0, 1, 0, 0}};

// Vertex program: constants 0..3 are the rows of the view-projection matrix.
void PlaneVertex(const void* vertex, const glm::vec4* c, gfx::CpuVertexOut& out) {
  const float* v = static_cast<const float*>(vertex);
  glm::vec4 p{v[0], v[1], v[2], 1.0f};
  out.position = {glm::dot(c[0], p), glm::dot(c[1], p), glm::dot(c[2], p), glm::dot(c[3], p)};
  out.varyings[0] = v[3];
  out.varyings[1] = v[4];
}

// Pixel program in the manner of a tile lookup: constant 0 holds (N, 1/N). Three point reads of
// the edge map pick one of 4 x 4 tiles; a bilinear read of the tile set gives the colour.
glm::vec4 TilePixel(const float* varyings, const glm::vec4* c, const gfx::CpuSampler* s) {
  float u = varyings[0], v = varyings[1];
  float n = c[0].x, inv = c[0].y;
  glm::vec4 east = s[1].Sample(u + inv, v), centre = s[1].Sample(u, v), south = s[1].Sample(u, v + inv);
  int west = centre.r >= 0.5f, eastBit = east.r >= 0.5f, north = centre.g >= 0.5f, southBit = south.g >= 0.5f;
  int column = 2 * west + (west ^ eastBit), row = 2 * (1 - southBit) + (north ^ (1 - southBit));
  float fx = u * n - std::floor(u * n), fy = v * n - std::floor(v * n);
  return s[0].Sample(0.25f * fx + 0.25f * float(column), 0.25f * fy + 0.25f * float(row));
}

// The same two programs for the OpenGL device.
constexpr const char* kPlaneVertexGlsl = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
uniform vec4 vc[8];
out vec2 vTexCoord;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 clip = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);  // the device stores rows top-down
  vTexCoord = aTexCoord;
})";

constexpr const char* kTilePixelGlsl = R"(#version 330 core
in vec2 vTexCoord;
out vec4 fragColor;
uniform vec4 pc[8];
uniform sampler2D s0;
uniform sampler2D s1;
void main() {
  float n = pc[0].x, inv = pc[0].y;
  vec4 east = texture(s1, vTexCoord + vec2(inv, 0.0));
  vec4 centre = texture(s1, vTexCoord);
  vec4 south = texture(s1, vTexCoord + vec2(0.0, inv));
  float west = step(0.5, centre.r), eastBit = step(0.5, east.r);
  float north = step(0.5, centre.g), southBit = step(0.5, south.g);
  float column = 2.0 * west + abs(west - eastBit);
  float row = 2.0 * (1.0 - southBit) + abs(north - (1.0 - southBit));
  fragColor = textureLod(s0, 0.25 * fract(vTexCoord * n) + 0.25 * vec2(column, row), 0.0);
})";

// SDL video and one window for the OpenGL device, when there is a display.
class Display {
 public:
  Display() {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    glWindow_ = SDL_CreateWindow("bench OpenGL", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    plainWindow_ = SDL_CreateWindow("bench reference", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
  }
  ~Display() {
    if (glWindow_) SDL_DestroyWindow(glWindow_);
    if (plainWindow_) SDL_DestroyWindow(plainWindow_);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* GlWindow() const { return glWindow_; }
  SDL_Window* PlainWindow() const { return plainWindow_; }

 private:
  SDL_Window* glWindow_ = nullptr;
  SDL_Window* plainWindow_ = nullptr;
};

// One device with the plane's program and textures, looking at the plane from close enough that
// it fills most of the window.
struct Scene {
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<gfx::Program> program;
  std::unique_ptr<gfx::Texture> tileSet, edgeMap;

  explicit Scene(int threads, gfx::DeviceType type = gfx::DeviceType::Reference, SDL_Window* window = nullptr) {
    gfx::DeviceDesc desc;
    desc.threads = threads;
    desc.window = window;
    if (gfx::Failed(gfx::CreateDevice(type, desc, &device))) return;
    gfx::ProgramDesc programDesc;
    programDesc.cpuVertex = PlaneVertex;
    programDesc.cpuPixel = TilePixel;
    programDesc.glslVertex = kPlaneVertexGlsl;
    programDesc.glslPixel = kTilePixelGlsl;
    programDesc.varyingCount = 2;
    device->CreateProgram(programDesc, &program);
    device->CreateTexture(kTileSetSize, kTileSetSize, 1, gfx::Format::A8R8G8B8, &tileSet);
    device->CreateTexture(kMapSize, kMapSize, 1, gfx::Format::A8R8G8B8, &edgeMap);
    gfx::Image tiles(kTileSetSize, kTileSetSize), map(kMapSize, kMapSize);
    std::uint32_t state = 1;
    auto next = [&] { return (state = state * 214013u + 2531011u) >> 16; };
    for (std::uint32_t& t : tiles.texels) t = gfx::PackArgb(255, next() & 255, next() & 255, next() & 255);
    for (std::uint32_t& t : map.texels) t = gfx::PackArgb(255, next() & 255, next() & 255, 0);
    tileSet->Upload(0, tiles);
    edgeMap->Upload(0, map);

    glm::mat4 view = glm::lookAtLH(glm::vec3(0, 1.3f, -1.3f), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    glm::mat4 projection = glm::perspectiveFovLH_ZO(0.7853982f, float(kWidth), float(kHeight), 0.1f, 1000.0f);
    glm::mat4 m = projection * view;
    glm::vec4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    device->SetVertexConstants(0, rows, 4);
    glm::vec4 sizes{float(kMapSize), 1.0f / float(kMapSize), 0, 0};
    device->SetPixelConstants(0, &sizes, 1);
    device->SetProgram(program.get());
    device->SetTexture(0, tileSet.get());
    device->SetSamplerState(0, {gfx::Filter::Linear, gfx::Filter::Linear, gfx::Filter::None, gfx::AddressMode::Clamp,
                                gfx::AddressMode::Clamp});
    device->SetTexture(1, edgeMap.get());
    device->SetSamplerState(1, {});  // point, wrap
  }

  ~Scene() {
    program.reset();
    tileSet.reset();
    edgeMap.reset();
    gfx::ReleaseDevice(device);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  bool Ok() const { return device && program && tileSet && edgeMap; }

  void Frame() {
    device->Clear(0x002D32AAu, 1.0f);
    device->BeginScene();
    device->Draw(gfx::Primitive::TriangleStrip, 2, kPlane, sizeof(kPlane[0]));
    device->EndScene();
    device->Present();
  }

  // Share of the back buffer the plane covers.
  double Coverage() {
    Frame();
    gfx::Image image;
    device->ReadBack(&image);
    std::size_t drawn = 0;
    for (std::uint32_t t : image.texels) drawn += (t & 0xFFFFFFu) != 0x2D32AAu;
    return double(drawn) / double(image.texels.size());
  }
};

int AllCores() { return std::max(1, int(std::thread::hardware_concurrency())); }

void BM_RefDeviceFrame(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  if (!scene.Ok()) {
    state.SkipWithError("could not set up the reference device");
    return;
  }
  double coverage = scene.Coverage();
  for (auto _ : state) scene.Frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["coverage"] = coverage;
  state.counters["threads"] = double(scene.device ? state.range(0) : 0);
}
BENCHMARK(BM_RefDeviceFrame)->Arg(1)->Arg(AllCores())->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// Both devices in the same loop, one frame each per iteration: their frame rates and the
// speed-up of all cores over one.
void BM_RefDeviceThreadSpeedup(benchmark::State& state) {
  Scene one(1), all(AllCores());
  if (!one.Ok() || !all.Ok()) {
    state.SkipWithError("could not set up the reference devices");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration timeOne{}, timeAll{};
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    one.Frame();
    Clock::time_point t1 = Clock::now();
    all.Frame();
    timeAll += Clock::now() - t1;
    timeOne += t1 - t0;
  }
  double frames = double(state.iterations());
  double fpsOne = frames / std::chrono::duration<double>(timeOne).count();
  double fpsAll = frames / std::chrono::duration<double>(timeAll).count();
  state.counters["fps_1_thread"] = fpsOne;
  state.counters["fps_all_cores"] = fpsAll;
  state.counters["cores"] = AllCores();
  state.counters["speedup"] = fpsAll / fpsOne;
}
BENCHMARK(BM_RefDeviceThreadSpeedup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The OpenGL device (Mesa's llvmpipe here) and the reference device on all cores, each
// presenting into a window of its own, one frame each per iteration.
void BM_RefDeviceVersusOpenGl(benchmark::State& state) {
  Display display;
  if (!display.GlWindow() || !display.PlainWindow()) {
    state.SkipWithError("no display for the OpenGL device (run under xvfb-run)");
    return;
  }
  Scene gl(0, gfx::DeviceType::Hardware, display.GlWindow());
  Scene ref(AllCores(), gfx::DeviceType::Reference, display.PlainWindow());
  if (!gl.Ok() || !ref.Ok()) {
    state.SkipWithError("could not set up both devices");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration timeGl{}, timeRef{};
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    gl.Frame();
    Clock::time_point t1 = Clock::now();
    ref.Frame();
    timeRef += Clock::now() - t1;
    timeGl += t1 - t0;
  }
  double frames = double(state.iterations());
  double fpsGl = frames / std::chrono::duration<double>(timeGl).count();
  double fpsRef = frames / std::chrono::duration<double>(timeRef).count();
  state.counters["fps_opengl"] = fpsGl;
  state.counters["fps_reference"] = fpsRef;
  state.counters["opengl_over_reference"] = fpsGl / fpsRef;
  state.SetLabel(gl.device->Description());
}
BENCHMARK(BM_RefDeviceVersusOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
