// Pixel tests of the CPU reference device, rendering into memory without any window: clipping,
// fill rule, sampling through the device, culling, depth, scissor, blending, strips, wireframe,
// object counting. Relies on small vertex and pixel programs defined here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <glm/vec2.hpp>
#include "gfx/backend.h"
#include "image/cpu_sampler.h"
#include "gfx/device.h"
#include "tests/reference_device.h"
#include "tests/oracles/pixel_programs.h"

namespace {

using gfx::CpuSampler;
using gfx::CpuVertexOut;
using gfx::Device;
using gfx::Image;

// A test vertex: clip-space position and four varyings.
struct TestVertex {
  glm::vec4 position;
  glm::vec4 attr;
};

void PassVertex(const void* vertex, const glm::vec4*, CpuVertexOut& out) {
  const auto* v = static_cast<const TestVertex*>(vertex);
  out.position = v->position;
  for (int i = 0; i < 4; ++i) out.varyings[i] = v->attr[i];
}

// Colour = the four varyings.
glm::vec4 VaryingColour(const float* v, const glm::vec4*, const CpuSampler*) { return {v[0], v[1], v[2], v[3]}; }

// Colour = stage 0 read at varyings (0, 1).
glm::vec4 SampleStage0(const float* v, const glm::vec4*, const CpuSampler* samplers) {
  return samplers[0].Sample(v[0], v[1]);
}

std::uint32_t Rgb(const Image& image, int x, int y) { return image.at(x, y) & 0xFFFFFFu; }

class RefDeviceTest : public ::testing::Test {
 protected:
  void Make(int width, int height, int threads = 3) {
    device = MakeReferenceDevice(width, height, threads);
    ASSERT_NE(device, nullptr);
    gfx::ProgramDesc program;
    program.cpuVertex = PassVertex;
    program.cpuPixel = oracle::PerPixel<VaryingColour>;
    program.varyingCount = 4;
    ASSERT_EQ(device->CreateProgram(program, &colourProgram), gfx::kOk);
    program.cpuPixel = oracle::PerPixel<SampleStage0>;
    ASSERT_EQ(device->CreateProgram(program, &textureProgram), gfx::kOk);
    device->SetProgram(colourProgram.get());
    device->Clear(0, 1.0f);
  }

  void TearDown() override {
    texture.reset();
    colourProgram.reset();
    textureProgram.reset();
    EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kOk);
  }

  // A vertex at screen pixel position (x, y) (y down), depth z, with w = 1.
  TestVertex At(float x, float y, float z = 0.5f, glm::vec4 attr = {1, 1, 1, 1}) const {
    float w = float(device->BackBufferWidth()), h = float(device->BackBufferHeight());
    return {{2.0f * x / w - 1.0f, 1.0f - 2.0f * y / h, z, 1.0f}, attr};
  }

  void DrawList(const std::vector<TestVertex>& v) {
    device->Draw(gfx::Primitive::TriangleList, int(v.size() / 3), v.data(), sizeof(TestVertex));
  }

  // A quad covering the whole back buffer, as a two-triangle strip.
  void DrawFullScreen(glm::vec4 attr, float z = 0.5f) {
    float w = float(device->BackBufferWidth()), h = float(device->BackBufferHeight());
    TestVertex v[4] = {At(0, 0, z, attr), At(w, 0, z, attr), At(0, h, z, attr), At(w, h, z, attr)};
    device->Draw(gfx::Primitive::TriangleStrip, 2, v, sizeof(TestVertex));
  }

  Image Frame() {
    Image image;
    EXPECT_EQ(device->ReadBack(&image), gfx::kOk);
    return image;
  }

  void SetStates(auto&& change) {
    gfx::RenderState state = device->GetRenderState();
    change(state);
    device->SetRenderState(state);
  }

  std::unique_ptr<Device> device;
  std::unique_ptr<gfx::Program> colourProgram, textureProgram;
  std::unique_ptr<gfx::Texture> texture;
};

// ---- Coverage ------------------------------------------------------------------------------

// White at alpha 0.5: blended over black, a pixel covered once reads 128, twice 192.
constexpr glm::vec4 kHalfWhite{1, 1, 1, 0.5f};

// Draws each triangle (kHalfWhite) separately, blended over black. Returns how often each pixel
// was covered (0, 1, 2 = more than once).
std::vector<int> CoverageCounts(Device& device, const std::vector<TestVertex>& triangles) {
  gfx::RenderState state;
  state.depthTest = false;
  state.alphaBlend = true;
  state.cullMode = gfx::CullMode::None;
  device.SetRenderState(state);
  for (std::size_t i = 0; i < triangles.size(); i += 3)
    device.Draw(gfx::Primitive::TriangleList, 1, &triangles[i], sizeof(TestVertex));
  Image image;
  EXPECT_EQ(device.ReadBack(&image), gfx::kOk);
  std::vector<int> counts;
  for (std::uint32_t c : image.texels) {
    unsigned r = gfx::RedOf(c);
    counts.push_back(r == 0 ? 0 : r == 128 ? 1 : 2);
  }
  return counts;
}

struct FillCase {
  const char* name;
  std::vector<glm::vec2> outline;  // convex, in drawing order
  glm::vec2 centre;                // fan centre; the outline's triangles meet here
};

// Whether point p is inside the convex outline by more than `margin` pixels (< -margin: outside).
float SignedInside(const std::vector<glm::vec2>& outline, glm::vec2 p) {
  float best = 1e9f;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    glm::vec2 d = b - a;
    float cross = d.x * (p.y - a.y) - d.y * (p.x - a.x);  // > 0 inside for clockwise y-down
    best = std::min(best, cross / std::sqrt(d.x * d.x + d.y * d.y));
  }
  return best;
}

TEST_F(RefDeviceTest, FillRuleCoversEveryPixelOfAFanExactlyOnce) {
  const FillCase cases[] = {
      // Edges through pixel centres: vertical, horizontal and diagonal shared edges.
      {"quad on pixel centres", {{2.5f, 2.5f}, {20.5f, 2.5f}, {20.5f, 14.5f}, {2.5f, 14.5f}}, {11.5f, 8.5f}},
      {"octagon around a centre",
       {{10.5f, 1.5f}, {18.5f, 4.5f}, {21.5f, 12.5f}, {18.5f, 20.5f}, {10.5f, 23.5f}, {2.5f, 20.5f},
        {-0.5f, 12.5f}, {2.5f, 4.5f}},
       {10.5f, 12.5f}},
      {"irregular fan",
       {{7.3f, 0.9f}, {19.7f, 3.1f}, {23.2f, 11.0f}, {17.9f, 22.6f}, {6.1f, 21.3f}, {1.2f, 9.8f}},
       {11.37f, 12.21f}},
      {"thin slivers", {{0.0f, 0.0f}, {24.0f, 0.25f}, {24.0f, 0.75f}, {0.0f, 24.0f}}, {23.9f, 0.5f}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(24, 24);
    std::vector<TestVertex> triangles;
    for (std::size_t i = 0; i < c.outline.size(); ++i) {
      glm::vec2 a = c.outline[i], b = c.outline[(i + 1) % c.outline.size()];
      triangles.insert(triangles.end(), {At(c.centre.x, c.centre.y, 0.5f, kHalfWhite), At(a.x, a.y, 0.5f, kHalfWhite),
                                         At(b.x, b.y, 0.5f, kHalfWhite)});
    }
    std::vector<int> counts = CoverageCounts(*device, triangles);
    int doubled = 0, missed = 0, stray = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        int n = counts[std::size_t(y) * 24 + x];
        float inside = SignedInside(c.outline, {x + 0.5f, y + 0.5f});
        doubled += n > 1;
        missed += n == 0 && inside > 1e-3f;
        stray += n > 0 && inside < -1e-3f;
      }
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(stray, 0);
    TearDown();
  }
}

// Centres exactly on the outline: the top and left edges own them, the bottom and right do not.
TEST_F(RefDeviceTest, TopLeftRuleOnTheOutline) {
  Make(24, 24);
  const glm::vec4 h = kHalfWhite;
  std::vector<TestVertex> quad = {At(2.5f, 2.5f, 0.5f, h),   At(20.5f, 2.5f, 0.5f, h),  At(2.5f, 14.5f, 0.5f, h),
                                  At(20.5f, 2.5f, 0.5f, h),  At(20.5f, 14.5f, 0.5f, h), At(2.5f, 14.5f, 0.5f, h)};
  std::vector<int> counts = CoverageCounts(*device, quad);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      EXPECT_EQ(counts[std::size_t(y) * 24 + x], (x >= 2 && x < 20 && y >= 2 && y < 14) ? 1 : 0) << x << "," << y;
}

// Clip space maps to a y-down screen: x = -1 is the left column, y = +1 the top row.
TEST_F(RefDeviceTest, ViewportPutsClipSpaceUpperLeftAtTheTopLeft) {
  Make(16, 8);
  std::vector<TestVertex> quad = {{{-1, 1, 0.5f, 1}, {1, 0, 0, 1}}, {{0, 1, 0.5f, 1}, {1, 0, 0, 1}},
                                  {{-1, 0, 0.5f, 1}, {1, 0, 0, 1}}, {{0, 1, 0.5f, 1}, {1, 0, 0, 1}},
                                  {{0, 0, 0.5f, 1}, {1, 0, 0, 1}},  {{-1, 0, 0.5f, 1}, {1, 0, 0, 1}}};
  DrawList(quad);
  Image image = Frame();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Rgb(image, x, y), (x < 8 && y < 4) ? 0xFF0000u : 0u) << x << "," << y;
}

// ---- Clipping and perspective ---------------------------------------------------------------

// A floor triangle running from in front of the eye to behind it, seen through a perspective
// projection (focal length 1, near 0.5, far 10). Unclipped, the corner behind the eye (w < 0)
// would fold the triangle up into the top half of the screen.
TEST_F(RefDeviceTest, NearPlaneCutsATriangleReachingBehindTheEye) {
  const int size = 64;
  const float nearZ = 0.5f, farZ = 10.0f;
  auto project = [&](float x, float y, float z, float t) {
    return TestVertex{{x, y, (z - nearZ) * farZ / (farZ - nearZ), z}, {t, 0, 0, 1}};
  };
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Make(size, size, threads);
    SetStates([](gfx::RenderState& s) { s.cullMode = gfx::CullMode::None; });
    // View space: the floor y = -1; red carries t = (3 - z) / 2, 0 at the far side, 1 at z = 1.
    std::vector<TestVertex> triangle = {project(-1, -1, 3, 0), project(1, -1, 3, 0), project(0, -1, -3, 3)};
    DrawList(triangle);
    Image image = Frame();
    int drawn = 0;
    for (int py = 0; py < size; ++py)
      for (int px = 0; px < size; ++px) {
        // The floor point seen through this pixel centre.
        float xn = 2.0f * (px + 0.5f) / size - 1.0f, yn = 1.0f - 2.0f * (py + 0.5f) / size;
        std::uint32_t c = Rgb(image, px, py);
        if (yn >= 0.0f) {  // above the horizon nothing of the floor can show
          EXPECT_EQ(c, 0u) << px << "," << py;
          continue;
        }
        float z = -1.0f / yn, x = xn * z;
        float halfWidth = (z + 3.0f) / 6.0f;  // the triangle narrows linearly from z = 3 to z = -3
        float margin = 0.02f * z;
        if (z > 3.0f + margin || std::fabs(x) > halfWidth + margin) {
          EXPECT_EQ(c, 0u) << px << "," << py;
        } else if (z < 3.0f - margin && std::fabs(x) < halfWidth - margin) {
          ++drawn;
          // Perspective-correct: the varying is linear in view space, not on the screen.
          float expected = (3.0f - z) / 2.0f;
          EXPECT_NEAR(gfx::RedOf(c) / 255.0f, expected, 1.5f / 255.0f) << px << "," << py;
        }
      }
    EXPECT_GT(drawn, 300);
    TearDown();
  }
}

// Corners outside the side planes are cut on the screen edge; the visible part stays exact.
TEST_F(RefDeviceTest, SidePlanesCutAHugeTriangle) {
  Make(20, 10);
  // Covers the whole screen with room to spare; red runs with clip x from 0 at x = -1 to 1 at x = 1.
  auto v = [](float x, float y) { return TestVertex{{x, y, 0.5f, 1}, {(x + 1) / 2, 0, 0, 1}}; };
  DrawList({v(-3, -3), v(-3, 9), v(9, -3)});
  Image image = Frame();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_NEAR(gfx::RedOf(image.at(x, y)), (x + 0.5f) / 20 * 255, 0.51f);
}

// ---- Sampling through the device -------------------------------------------------------------

struct SampleCase {
  gfx::Filter filter;
  gfx::AddressMode address;
  float u, v;
  unsigned red, green;  // expected
};

TEST_F(RefDeviceTest, SamplerAddressingAndBilinearWeights) {
  // 4 x 4 texels: red = 80 * column, green = 80 * row (0, 80, 160, 240).
  const gfx::Filter P = gfx::Filter::Point, L = gfx::Filter::Linear;
  const gfx::AddressMode W = gfx::AddressMode::Wrap, C = gfx::AddressMode::Clamp;
  const SampleCase cases[] = {
      {P, W, 0.10f, 0.10f, 0, 0},       {P, W, 0.30f, 0.80f, 80, 240},   {P, W, 1.10f, 0.10f, 0, 0},
      {P, W, -0.10f, -0.10f, 240, 240}, {P, C, 1.10f, 0.60f, 240, 160},  {P, C, -0.10f, 2.0f, 0, 240},
      {P, W, 0.25f, 0.50f, 80, 160},    // a texel border belongs to the texel on its right
      {L, C, 0.125f, 0.125f, 0, 0},     {L, C, 0.25f, 0.125f, 40, 0},   {L, C, 0.1875f, 0.375f, 20, 80},
      {L, C, 0.25f, 0.25f, 40, 40},     {L, C, 0.0f, 0.0f, 0, 0},       {L, W, 0.0f, 0.0f, 120, 120},
      {L, C, 1.0f, 0.625f, 240, 160},   {L, W, 1.0f, 0.625f, 120, 160}, {L, W, 0.9375f, 0.125f, 180, 0},
      // Coordinates without a texel: NaN reads column 0, far-off ones the clamped border.
      {P, W, std::nanf(""), 0.1f, 0, 0}, {P, C, 1e20f, 0.1f, 240, 0},  {P, C, -1e20f, 0.1f, 0, 0},
      {L, C, 1e20f, 0.125f, 240, 0},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << int(c.filter) << " address " << int(c.address) << " at "
                                    << c.u << "," << c.v);
    Make(2, 2);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, gfx::Format::A8R8G8B8, &texture), gfx::kOk);
    Image texels(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) texels.at(x, y) = gfx::PackArgb(255, 80 * x, 80 * y, 7);
    ASSERT_EQ(texture->Upload(0, texels), gfx::kOk);
    device->SetProgram(textureProgram.get());
    device->SetTexture(0, texture.get());
    device->SetSamplerState(0, {c.filter, c.filter, gfx::Filter::None, c.address, c.address});
    DrawFullScreen({c.u, c.v, 0, 0});
    Image image = Frame();
    EXPECT_EQ(gfx::RedOf(image.at(0, 0)), c.red);
    EXPECT_EQ(gfx::GreenOf(image.at(0, 0)), c.green);
    EXPECT_EQ(gfx::BlueOf(image.at(0, 0)), 7u);
    TearDown();
  }
}

TEST_F(RefDeviceTest, TexturesWithoutAlphaReadOpaqueAndEmptyStagesReadBlack) {
  Make(2, 2);
  SetStates([](gfx::RenderState& s) { s.alphaBlend = true; });
  device->SetProgram(textureProgram.get());
  device->Clear(0xFF00FF00u, 1.0f);
  DrawFullScreen({0.5f, 0.5f, 0, 0});  // nothing bound: transparent black, blended away
  EXPECT_EQ(Rgb(Frame(), 0, 0), 0x00FF00u);
  ASSERT_EQ(device->CreateTexture(1, 1, 1, gfx::Format::X8R8G8B8, &texture), gfx::kOk);
  ASSERT_EQ(texture->Upload(0, Image(1, 1, 0x00123456u)), gfx::kOk);
  device->SetTexture(0, texture.get());
  DrawFullScreen({0.5f, 0.5f, 0, 0});
  EXPECT_EQ(Rgb(Frame(), 0, 0), 0x123456u);
}

// ---- Culling, depth, scissor, blending ---------------------------------------------------------

TEST_F(RefDeviceTest, CullingByScreenWinding) {
  struct Case {
    bool clockwise;
    gfx::CullMode mode;
    bool drawn;
  };
  const Case cases[] = {{true, gfx::CullMode::None, true},
                        {false, gfx::CullMode::None, true},
                        {true, gfx::CullMode::CounterClockwise, true},
                        {false, gfx::CullMode::CounterClockwise, false},
                        {true, gfx::CullMode::Clockwise, false},
                        {false, gfx::CullMode::Clockwise, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << " mode " << int(c.mode));
    Make(8, 8);
    SetStates([&](gfx::RenderState& s) { s.cullMode = c.mode; });
    // Top-left, top-right, bottom-left runs clockwise on the y-down screen.
    TestVertex a = At(0, 0), b = At(8, 0), d = At(0, 8);
    if (c.clockwise) DrawList({a, b, d});
    else DrawList({a, d, b});
    EXPECT_EQ(Rgb(Frame(), 1, 1), c.drawn ? 0xFFFFFFu : 0u);
    TearDown();
  }
}

TEST_F(RefDeviceTest, DepthTestLessOrEqualAndDepthWrite) {
  struct Case {
    const char* name;
    float firstZ, secondZ;
    bool depthTest, depthWrite;
    std::uint32_t expected;  // first draw red, second green
  };
  const Case cases[] = {
      {"nearer second wins", 0.6f, 0.4f, true, true, 0x00FF00},
      {"farther second loses", 0.4f, 0.6f, true, true, 0xFF0000},
      {"equal depth passes", 0.5f, 0.5f, true, true, 0x00FF00},
      {"no test: last wins", 0.4f, 0.6f, false, true, 0x00FF00},
      {"no write: farther second wins", 0.4f, 0.6f, true, false, 0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(4, 4);
    SetStates([&](gfx::RenderState& s) {
      s.depthTest = c.depthTest;
      s.depthWrite = c.depthWrite;
    });
    DrawFullScreen({1, 0, 0, 1}, c.firstZ);
    DrawFullScreen({0, 1, 0, 1}, c.secondZ);
    EXPECT_EQ(Rgb(Frame(), 2, 2), c.expected);
    TearDown();
  }
  // Cleared depth 0.3 hides everything farther, also in a later frame without a clear whose
  // frame of the clear drew only without the depth test.
  Make(4, 4);
  device->Clear(0, 0.3f);
  DrawFullScreen({1, 1, 1, 1}, 0.5f);
  EXPECT_EQ(Rgb(Frame(), 2, 2), 0u);
  device->Clear(0, 0.3f);
  SetStates([](gfx::RenderState& s) { s.depthTest = false; });
  DrawFullScreen({0, 0, 1, 1}, 0.9f);
  EXPECT_EQ(Rgb(Frame(), 2, 2), 0x0000FFu);
  SetStates([](gfx::RenderState& s) { s.depthTest = true; });
  DrawFullScreen({1, 1, 1, 1}, 0.5f);
  EXPECT_EQ(Rgb(Frame(), 2, 2), 0x0000FFu);
}

TEST_F(RefDeviceTest, ScissorLimitsDrawingButNotClearing) {
  Make(10, 8);
  SetStates([](gfx::RenderState& s) {
    s.scissorTest = true;
    s.scissor = {2, 1, 7, 5};
  });
  DrawFullScreen({1, 1, 1, 1});
  Image image = Frame();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(Rgb(image, x, y), (x >= 2 && x < 7 && y >= 1 && y < 5) ? 0xFFFFFFu : 0u) << x << "," << y;
  device->Clear(0xFF0000FFu, 1.0f);
  EXPECT_EQ(Rgb(Frame(), 0, 0), 0x0000FFu);
  // A rectangle outside the back buffer draws nothing.
  SetStates([](gfx::RenderState& s) { s.scissor = {20, 20, 30, 30}; });
  DrawFullScreen({1, 1, 1, 1});
  EXPECT_EQ(Rgb(Frame(), 5, 5), 0x0000FFu);
}

TEST_F(RefDeviceTest, AlphaBlending) {
  struct Case {
    std::uint32_t destination;
    glm::vec4 source;
    bool blend;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0x000000, {1, 1, 1, 0.5f}, true, 0x808080},     // 127.5 rounds up
      {0xFFFFFF, {0, 0, 0, 0.25f}, true, 0xBFBFBF},    // 191.25
      {0x204060, {1, 0, 0.5f, 0}, true, 0x204060},     // alpha 0 keeps the destination
      {0x204060, {1, 0, 0.5f, 1}, true, 0xFF0080},     // 127.5 -> 128
      {0x204060, {1, 0, 0.5f, 0.3f}, false, 0xFF0080}, // blending off writes the source
      {0x000000, {2, -1, 0.5f, 1.5f}, true, 0xFF0080}, // colour and alpha clamped first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.destination << " expected " << c.expected);
    Make(2, 2);
    SetStates([&](gfx::RenderState& s) { s.alphaBlend = c.blend; });
    device->Clear(0xFF000000u | c.destination, 1.0f);
    DrawFullScreen(c.source);
    EXPECT_EQ(Rgb(Frame(), 1, 1), c.expected);
    TearDown();
  }
}

// ---- Primitives --------------------------------------------------------------------------------

// The plane's strip (0, 1, 2), (1, 3, 2) as it lies on the screen at the start (vertex 0 bottom
// right, 1 bottom left, 2 top right, 3 top left): both triangles wind clockwise, so culling
// counter-clockwise keeps both and culling clockwise drops both.
TEST_F(RefDeviceTest, StripKeepsTheWindingOfOddTriangles) {
  for (gfx::CullMode mode : {gfx::CullMode::CounterClockwise, gfx::CullMode::Clockwise}) {
    Make(8, 8);
    SetStates([&](gfx::RenderState& s) { s.cullMode = mode; });
    TestVertex plane[4] = {At(8, 8), At(0, 8), At(8, 0), At(0, 0)};
    device->Draw(gfx::Primitive::TriangleStrip, 2, plane, sizeof(TestVertex));
    Image image = Frame();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Rgb(image, x, y), mode == gfx::CullMode::CounterClockwise ? 0xFFFFFFu : 0u) << x << "," << y;
    TearDown();
  }
  // A longer zig-zag strip: triangle k covers what lies between vertices k, k+1, k+2, each pixel once.
  Make(8, 8);
  SetStates([](gfx::RenderState& s) {
    s.alphaBlend = true;
    s.depthTest = false;
  });
  const glm::vec4 half = kHalfWhite;
  TestVertex zigzag[6] = {At(0, 8, 0.5f, half), At(0, 0, 0.5f, half), At(4, 8, 0.5f, half),
                          At(4, 0, 0.5f, half), At(8, 8, 0.5f, half), At(8, 0, 0.5f, half)};
  device->Draw(gfx::Primitive::TriangleStrip, 4, zigzag, sizeof(TestVertex));
  Image image = Frame();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(image, x, y), 0x808080u) << x << "," << y;
}

// Wireframe draws the triangle's three edges, one pixel per step, corners once, nothing inside.
TEST_F(RefDeviceTest, WireframeDrawsTheEdgesOnly) {
  Make(16, 16);
  SetStates([](gfx::RenderState& s) {
    s.fillMode = gfx::FillMode::Wireframe;
    s.alphaBlend = true;
    s.depthTest = false;
  });
  const glm::vec4 half = kHalfWhite;
  DrawList({At(2.5f, 2.5f, 0.5f, half), At(12.5f, 2.5f, 0.5f, half), At(2.5f, 12.5f, 0.5f, half)});
  Image image = Frame();
  int once = 0, more = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint32_t c = Rgb(image, x, y);
      once += c == 0x808080u;
      more += c != 0 && c != 0x808080u;
      bool onEdge = (y == 2 && x >= 2 && x <= 12) || (x == 2 && y >= 2 && y <= 12) || (x + y == 14 && x >= 2);
      if (!onEdge) {
        EXPECT_EQ(c, 0u) << x << "," << y;
      }
    }
  EXPECT_EQ(once, 30);  // ten pixels per edge
  EXPECT_EQ(more, 0);
  // Culling holds in wireframe too.
  device->Clear(0, 1.0f);
  SetStates([](gfx::RenderState& s) { s.cullMode = gfx::CullMode::Clockwise; });
  DrawList({At(2.5f, 2.5f), At(12.5f, 2.5f), At(2.5f, 12.5f)});
  EXPECT_EQ(Rgb(Frame(), 2, 2), 0u);
}

// Spreading rows over threads changes nothing in the picture.
TEST_F(RefDeviceTest, ThreadCountDoesNotChangeTheImage) {
  auto render = [&](int threads) {
    Make(96, 72, threads);
    SetStates([](gfx::RenderState& s) {
      s.alphaBlend = true;
      s.cullMode = gfx::CullMode::None;
    });
    std::vector<TestVertex> triangles;
    for (int i = 0; i < 40; ++i) {
      float a = float(i) * 0.7f;
      glm::vec4 colour{std::fmod(a, 1.0f), 0.5f, 1.0f - std::fmod(a * 0.3f, 1.0f), 0.6f};
      triangles.push_back(At(48 + 45 * std::cos(a), 36 + 34 * std::sin(a), 0.1f + 0.02f * i, colour));
      triangles.push_back(At(48 + 20 * std::cos(a * 3), 36 + 30 * std::sin(a * 2), 0.5f, colour));
      triangles.push_back(At(10.0f + i, 70.0f - i, 0.9f - 0.02f * i, colour));
    }
    DrawList(triangles);
    Image image = Frame();
    TearDown();
    return image.texels;
  };
  std::vector<std::uint32_t> one = render(1);
  EXPECT_EQ(render(7), one);
}

// Draws are queued until the frame is presented or read back: a texture changed or released after
// a draw must not change what that draw shows.
TEST_F(RefDeviceTest, QueuedDrawsKeepTheTextureAsItWasWhenDrawn) {
  Make(8, 4);
  SetStates([](gfx::RenderState& s) { s.cullMode = gfx::CullMode::None; });
  device->SetProgram(textureProgram.get());
  ASSERT_EQ(device->CreateTexture(1, 1, 1, gfx::Format::A8R8G8B8, &texture), gfx::kOk);
  ASSERT_EQ(texture->Upload(0, Image(1, 1, 0xFFFF0000u)), gfx::kOk);
  device->SetTexture(0, texture.get());
  DrawList({At(0, 0, 0.5f, {0.5f, 0.5f, 0, 0}), At(4, 0, 0.5f, {0.5f, 0.5f, 0, 0}), At(0, 4, 0.5f, {0.5f, 0.5f, 0, 0}),
            At(4, 0, 0.5f, {0.5f, 0.5f, 0, 0}), At(4, 4, 0.5f, {0.5f, 0.5f, 0, 0}), At(0, 4, 0.5f, {0.5f, 0.5f, 0, 0})});
  ASSERT_EQ(texture->Upload(0, Image(1, 1, 0xFF00FF00u)), gfx::kOk);
  DrawList({At(4, 0, 0.5f, {0.5f, 0.5f, 0, 0}), At(8, 0, 0.5f, {0.5f, 0.5f, 0, 0}), At(4, 4, 0.5f, {0.5f, 0.5f, 0, 0}),
            At(8, 0, 0.5f, {0.5f, 0.5f, 0, 0}), At(8, 4, 0.5f, {0.5f, 0.5f, 0, 0}), At(4, 4, 0.5f, {0.5f, 0.5f, 0, 0})});
  device->SetTexture(0, nullptr);
  texture.reset();  // released before the frame is read
  Image image = Frame();
  EXPECT_EQ(Rgb(image, 1, 1), 0xFF0000u);
  EXPECT_EQ(Rgb(image, 6, 2), 0x00FF00u);
  // A clear after a draw hides it; a draw after the clear shows.
  device->Clear(0xFF0000FFu, 1.0f);
  EXPECT_EQ(Rgb(Frame(), 6, 2), 0x0000FFu);
}

// ---- Objects and device lifetime -------------------------------------------------------------

TEST_F(RefDeviceTest, ObjectsAreCountedAndALeakIsReported) {
  Make(4, 4);
  EXPECT_EQ(device->LiveObjectCount(), 2);  // the fixture's two programs
  std::unique_ptr<gfx::Texture> leaked;
  ASSERT_EQ(device->CreateTexture(8, 4, 4, gfx::Format::A8R8G8B8, &leaked), gfx::kOk);  // 8x4 .. 1x1
  EXPECT_EQ(device->LiveObjectCount(), 3);
  colourProgram.reset();
  textureProgram.reset();
  EXPECT_EQ(device->LiveObjectCount(), 1);
  EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kErrNonZeroRefCount);
  EXPECT_FALSE(dynamic_cast<const gfx::DeviceObject&>(*leaked).DeviceAlive());
  leaked.reset();  // outliving the device is safe
}

TEST_F(RefDeviceTest, BadCallsFailCleanly) {
  Make(4, 4);
  std::unique_ptr<gfx::Texture> t;
  EXPECT_EQ(device->CreateTexture(0, 4, 1, gfx::Format::A8R8G8B8, &t), gfx::kErrInvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, 4, gfx::Format::A8R8G8B8, &t), gfx::kErrInvalidCall);  // 3 at most
  EXPECT_EQ(device->CreateTexture(4, 4, 0, gfx::Format::A8R8G8B8, &t), gfx::kErrInvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, 1, gfx::Format::D24S8, &t), gfx::kErrInvalidCall);
  ASSERT_EQ(device->CreateTexture(4, 2, 2, gfx::Format::A8R8G8B8, &t), gfx::kOk);
  EXPECT_EQ(t->Upload(0, Image(4, 2)), gfx::kOk);
  EXPECT_EQ(t->Upload(1, Image(2, 1)), gfx::kOk);
  EXPECT_EQ(t->Upload(1, Image(4, 2)), gfx::kErrInvalidCall);
  EXPECT_EQ(t->Upload(2, Image(1, 1)), gfx::kErrInvalidCall);
  Image broken(4, 2);
  broken.texels.pop_back();
  EXPECT_EQ(t->Upload(0, broken), gfx::kErrInvalidCall);
  t.reset();

  std::unique_ptr<gfx::Program> p;
  gfx::ProgramDesc desc;
  desc.cpuPixel = oracle::PerPixel<VaryingColour>;
  EXPECT_EQ(device->CreateProgram(desc, &p), gfx::kErrInvalidCall);
  desc.cpuVertex = PassVertex;
  desc.cpuPixel = nullptr;
  EXPECT_EQ(device->CreateProgram(desc, &p), gfx::kErrInvalidCall);
  desc.cpuPixel = oracle::PerPixel<VaryingColour>;
  desc.varyingCount = gfx::kMaxVaryings + 1;
  EXPECT_EQ(device->CreateProgram(desc, &p), gfx::kErrInvalidCall);
  EXPECT_EQ(device->LiveObjectCount(), 2);

  EXPECT_EQ(device->BeginScene(), gfx::kOk);
  EXPECT_EQ(device->BeginScene(), gfx::kErrInvalidCall);
  device->EndScene();
  EXPECT_EQ(device->Reset(0, 10, false), gfx::kErrInvalidCall);

  // Drawing without a program, or with a NaN corner, draws nothing and does not crash.
  device->SetProgram(nullptr);
  DrawFullScreen({1, 1, 1, 1});
  device->SetProgram(colourProgram.get());
  float nan = std::nanf("");
  DrawList({{{nan, 0, 0.5f, 1}, {1, 1, 1, 1}}, At(4, 0), At(0, 4)});
  EXPECT_EQ(Rgb(Frame(), 0, 0), 0u);
}

TEST_F(RefDeviceTest, ResetResizesAndRestoresDefaultStates) {
  Make(4, 4);
  EXPECT_EQ(device->Description(), "Reference rasterizer");
  EXPECT_EQ(device->Caps().deviceType, gfx::DeviceType::Reference);
  SetStates([](gfx::RenderState& s) { s.cullMode = gfx::CullMode::None; });
  ASSERT_EQ(device->Reset(6, 3, false), gfx::kOk);
  EXPECT_EQ(device->GetRenderState(), gfx::RenderState{});
  EXPECT_EQ(device->GetShaderState().program, nullptr);
  Image image = Frame();
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.at(0, 0), 0xFF000000u);  // read back opaque
  EXPECT_EQ(device->Present(), gfx::kOk);    // no window: nothing to show
}

}  // namespace
