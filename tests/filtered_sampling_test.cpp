// Mip-mapped reads of the reference device: trilinear blending between levels, the anisotropic
// footprint (level and probes) for a table of gradients, a stripe pattern read without aliasing,
// and the quad differences the rasterizer hands to gradient pixel programs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <glm/geometric.hpp>
#include "tests/oracles/filtered_reads.h"
#include "tests/oracles/pixel_programs.h"
#include "gfx/device.h"
#include "tests/reference_device.h"

namespace {

using gfx::CpuSampler;
using gfx::Image;

// A chain for a 16 x 16 texture whose level k is one grey value, 10 + 40 k.
std::vector<Image> GreyLevels() {
  std::vector<Image> levels;
  for (int k = 0, size = 16; size >= 1; ++k, size /= 2) {
    const std::uint32_t g = 10u + 40u * unsigned(k);
    levels.emplace_back(size, size, gfx::PackArgb(255, g, g, g));
  }
  return levels;
}

CpuSampler Over(const std::vector<Image>& levels, gfx::AddressMode address = gfx::AddressMode::Wrap) {
  CpuSampler s;
  s.image = &levels[0];
  s.levels = levels.data();
  s.levelCount = int(levels.size());
  s.state.minFilter = s.state.magFilter = s.state.mipFilter = gfx::Filter::Linear;
  s.state.addressU = s.state.addressV = address;
  return s;
}

TEST(FilteredSamplingTest, TrilinearBlendsNeighbouringLevelsAndHoldsLodToTheChain) {
  const std::vector<Image> levels = GreyLevels();  // 5 levels: 10, 50, 90, 130, 170
  const CpuSampler s = Over(levels);
  struct Case {
    float lod;
    float grey;
  } cases[] = {{0.0f, 10}, {0.5f, 30}, {1.0f, 50}, {2.25f, 100}, {4.0f, 170}, {9.0f, 170}, {-3.0f, 10}, {NAN, 10}};
  for (const Case& c : cases) {
    const glm::vec4 r = oracle::SampleTrilinear(s, 0.3f, 0.7f, c.lod);
    EXPECT_NEAR(r.x * 255.0f, c.grey, 1e-3f) << "lod " << c.lod;
  }
  // Without a chain only level 0 exists.
  CpuSampler plain = s;
  plain.levels = nullptr;
  plain.levelCount = 0;
  EXPECT_NEAR(oracle::SampleTrilinear(plain, 0.3f, 0.7f, 3.0f).x * 255.0f, 10.0f, 1e-3f);
}

TEST(FilteredSamplingTest, FootprintTakesTheLevelFromTheShortAxisAndProbesTheLongOne) {
  // Gradients in texels of a 64 x 64 texture.
  struct Case {
    const char* name;
    glm::vec2 ddx, ddy;  // texels per pixel
    float lod;
    int probes;
  } cases[] = {
      {"isotropic, 2 texels", {2, 0}, {0, 2}, 1.0f, 1},
      {"magnified", {0.5f, 0}, {0, 0.25f}, -2.0f, 1},
      {"4:1 along x", {8, 0}, {0, 2}, 1.0f, 4},
      {"3:1 along y, turned", {0.6f, 0.8f}, {-2.4f, 1.8f}, 0.0f, 3},
      {"16:1, more than 8x", {0, 1}, {16, 0}, 1.0f, 8},
  };
  for (const Case& c : cases) {
    const oracle::AnisotropicFootprint f = oracle::ComputeAnisotropicFootprint(c.ddx / 64.0f, c.ddy / 64.0f, 64, 64, 8, 0.0f);
    EXPECT_NEAR(f.lod, c.lod, 1e-5f) << c.name;
    EXPECT_EQ(f.probes, c.probes) << c.name;
    // The probes span the long axis.
    const glm::vec2 major = glm::length(c.ddx) >= glm::length(c.ddy) ? c.ddx : c.ddy;
    if (c.probes > 1) {
      EXPECT_NEAR(f.step.x * 64.0f * float(c.probes), major.x, 1e-4f) << c.name;
      EXPECT_NEAR(f.step.y * 64.0f * float(c.probes), major.y, 1e-4f) << c.name;
    }
  }
  // A bias moves the level only; zero gradients read level 0 with one probe.
  EXPECT_NEAR(oracle::ComputeAnisotropicFootprint({2 / 64.0f, 0}, {0, 2 / 64.0f}, 64, 64, 8, -16.0f).lod, -15.0f, 1e-5f);
  const oracle::AnisotropicFootprint still = oracle::ComputeAnisotropicFootprint({0, 0}, {0, 0}, 64, 64, 8, 0.0f);
  EXPECT_LT(still.lod, -20.0f);
  EXPECT_EQ(still.probes, 1);
  // Gradients that are not finite still give a count of probes the read can run.
  for (float bad : {INFINITY, NAN}) {
    const oracle::AnisotropicFootprint f = oracle::ComputeAnisotropicFootprint({bad, 0}, {0, 1 / 64.0f}, 64, 64, 8, 0.0f);
    EXPECT_GE(f.probes, 1);
    EXPECT_LE(f.probes, 8);
  }
}

// Columns alternating black and white with their box-filtered mip chain: every level below
// the first is the mean grey.
std::vector<Image> StripeLevels() {
  std::vector<Image> levels;
  Image top(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) top.at(x, y) = (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
  levels.push_back(top);
  for (int size = 8; size >= 1; size /= 2) levels.emplace_back(size, size, gfx::PackArgb(255, 128, 128, 128));
  return levels;
}

TEST(FilteredSamplingTest, StripesSeenObliquelyReadAsTheirMeanNotAsAliases) {
  const std::vector<Image> levels = StripeLevels();
  const CpuSampler s = Over(levels);
  for (float u : {0.01f, 0.27f, 0.5f, 0.93f}) {
    // 8 texels per pixel across the stripes, 1 along them: level 0, 8 probes a texel apart.
    const glm::vec4 oblique = oracle::SampleGrad(s, {u, 0.4f}, {8 / 16.0f, 0}, {0, 1 / 16.0f}, 8);
    EXPECT_NEAR(oblique.x, 0.5f, 1e-5f) << "u " << u;
    // 4 texels each way: level 2, one probe.
    const glm::vec4 far = oracle::SampleGrad(s, {u, 0.4f}, {4 / 16.0f, 0}, {0, 4 / 16.0f}, 8);
    EXPECT_NEAR(far.x, 128.0f / 255.0f, 1e-5f) << "u " << u;
  }
  // A bias of -16 reads level 0 at the probes: the stripes again, averaged by 8 probes a texel apart.
  const glm::vec4 sharp = oracle::SampleGrad(s, {0.5f / 16.0f, 0.4f}, {0, 0}, {0, 0}, 8, -16.0f);
  EXPECT_NEAR(sharp.x, 0.0f, 1e-6f);  // the centre of a black texel
}

// ---- Quad differences of the rasterizer -----------------------------------------------------

struct Shaded {
  float u, v, ddxU, ddyV;
};
std::map<std::pair<int, int>, Shaded> g_shaded;  // by pixel; filled by the program below (one thread)

struct PlaneVertex {
  glm::vec4 position;
  float u, v;
};

void PlaneVertexProgram(const void* vertex, const glm::vec4*, gfx::CpuVertexOut& out) {
  const auto* p = static_cast<const PlaneVertex*>(vertex);
  out.position = p->position;
  const float w = p->position.w;
  // Screen position times w, and w, so that the pixel can find where it is (x = v2 / v4).
  out.varyings[0] = p->u;
  out.varyings[1] = p->v;
  out.varyings[2] = (p->position.x / w + 1.0f) * 32.0f * w;
  out.varyings[3] = (1.0f - p->position.y / w) * 32.0f * w;
  out.varyings[4] = w;
}

glm::vec4 RecordGradients(const float* v, const float* ddx, const float* ddy, const glm::vec4*, const gfx::CpuSampler*) {
  const int x = int(std::floor(v[2] / v[4])), y = int(std::floor(v[3] / v[4]));
  g_shaded[{x, y}] = {v[0], v[1], ddx[0], ddy[1]};
  return {1, 1, 1, 1};
}

TEST(FilteredSamplingTest, GradientProgramsGetTheDifferencesAcrossTheirQuad) {
  std::unique_ptr<gfx::Device> device = MakeReferenceDevice(64, 64, 1);
  gfx::ProgramDesc desc;
  desc.cpuVertex = PlaneVertexProgram;
  desc.cpuPixel = oracle::PerPixel<RecordGradients>;
  desc.cpuPixelDifferences = true;
  desc.varyingCount = 5;
  std::unique_ptr<gfx::Program> program;
  ASSERT_EQ(device->CreateProgram(desc, &program), gfx::kOk);
  device->SetProgram(program.get());
  gfx::RenderState state;
  state.cullMode = gfx::CullMode::None;
  device->SetRenderState(state);
  // One triangle in strong perspective (w from 1 to 4), covering half the target.
  const PlaneVertex triangle[3] = {{{-4, 4, 0, 4}, 0, 0}, {{1, -1, 0, 1}, 1, 1}, {{-2, -2, 0, 2}, 0, 1}};
  g_shaded.clear();
  device->Draw(gfx::Primitive::TriangleList, 1, triangle, sizeof(PlaneVertex));
  Image frame;
  ASSERT_EQ(device->ReadBack(&frame), gfx::kOk);  // runs the queued draw
  ASSERT_GT(g_shaded.size(), 1500u);
  int checked = 0;
  for (const auto& [pixel, s] : g_shaded) {
    const auto [x, y] = pixel;
    const auto right = g_shaded.find({x | 1, y}), left = g_shaded.find({x & ~1, y});
    const auto below = g_shaded.find({x, y | 1}), above = g_shaded.find({x, y & ~1});
    if (right == g_shaded.end() || left == g_shaded.end() || below == g_shaded.end() || above == g_shaded.end())
      continue;
    EXPECT_NEAR(s.ddxU, right->second.u - left->second.u, 2e-6f) << x << ", " << y;
    EXPECT_NEAR(s.ddyV, below->second.v - above->second.v, 2e-6f) << x << ", " << y;
    ++checked;
  }
  EXPECT_GT(checked, 1200);
  program.reset();
  EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kOk);
}

}  // namespace
