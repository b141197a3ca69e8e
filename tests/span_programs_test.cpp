// The reference device's pixel programs against their plain per-pixel forms (tests/oracles), the
// readable oracle: the same bytes for the application's frames (plane, overlay, panels) drawn
// with either, and for texture reads of every filter and addressing mode, on every compiled
// processor target this machine can run, whatever the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "src/app_state.h"
#include "src/random_edge_map.h"
#include "src/tile_effect.h"
#include "tests/app_fixture.h"
#include "tests/app_frames.h"
#include "tests/kind_sets.h"
#include "tests/oracles/pixel_programs.h"
#include "tests/simd_targets.h"

namespace {

std::unique_ptr<gfx::Device> MakeRef(int width, int height, int threads) {
  gfx::DeviceDesc desc;
  desc.width = width;
  desc.height = height;
  desc.threads = threads;
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device), gfx::kOk);
  return device;
}

struct EyeScene {
  const char* name;
  std::uint32_t tileGridSize;
  glm::vec3 eye;
  bool wireframe;
  TextureMode mode = TextureMode::Exact;
  synth::Tiling tiling = synth::Tiling::Edge;  // a set of another kind: tests/kind_sets.h's
};

// The application's whole frame on `device` seen from the scene's eye; with `plain`, the plane
// drawn with the tiling effect's plain per-pixel programs.
gfx::Image RenderApp(gfx::Device& device, const EyeScene& scene, bool plain) {
  std::optional<test::ShownKindSet> kindSet;
  if (scene.tiling != synth::Tiling::Edge)
    kindSet.emplace(test::MakeKindTileSet(scene.tiling, scene.tiling == synth::Tiling::Edge3 ? 14 : 16), scene.tiling);
  return RenderAppFrame(device, scene.mode, scene.tileGridSize, scene.wireframe, 7, [&] {
    g_ViewCamera.SetViewParams(scene.eye, {0, 0, 0});
    if (plain) {
      static const gfx::EffectDesc desc = oracle::WithPlainPrograms(TileEffectDesc());
      EXPECT_EQ(gfx::Effect::Create(device, desc, &g_pTileEffect), gfx::kOk);
    }
  });
}

TEST(SpanPrograms, EveryPassHasAPlainForm) {
  for (const gfx::EffectTechniqueDesc& technique : TileEffectDesc().techniques)
    for (const gfx::EffectPassDesc& pass : technique.passes)
      EXPECT_NE(oracle::PlainProgramOf(pass.program.cpuPixel), nullptr) << technique.name;
}

TEST(SpanPrograms, ApplicationFramesEqualThePlainPrograms) {
  ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  std::vector<EyeScene> scenes = {
      {"starting view, N = 32", 32, {0, 3, -3}, false},
      {"close over the plane", 32, {0, 0.5f, -0.5f}, false},   // magnified tiles
      {"oblique, N = 7", 7, {2.5f, 1.0f, -1.5f}, false},        // the edge map wraps by a remainder
      {"N = 1", 1, {0, 3, -3}, false},
      {"N = 256, far", 256, {0, 6, -9}, false},                 // minified
      {"wireframe", 32, {0, 3, -3}, true},
  };
  // The filtered modes' span forms: lanes at different levels and probe counts.
  const EyeScene filteredViews[] = {
      {"starting view", 32, {0, 3, -3}, false},
      {"close over the plane", 32, {0, 0.5f, -0.5f}, false},
      {"grazing", 32, {0, 0.6f, -2.2f}, false},
      {"oblique, N = 7", 7, {2.5f, 1.0f, -1.5f}, false},
      {"N = 256, far", 256, {0, 6, -9}, false},
  };
  std::vector<std::string> names;
  names.reserve(4 * std::size(filteredViews) + 21);
  for (TextureMode mode : {TextureMode::Filtered, TextureMode::Repeat, TextureMode::Hex, TextureMode::Stochastic})
    for (EyeScene view : filteredViews) {
      names.push_back(std::string(TextureModeName(mode)) + ", " + view.name);
      view.name = names.back().c_str();
      view.mode = mode;
      scenes.push_back(view);
    }
  // The corner and three-colour sets' lookups, exact and filtered, and the three-colour set in
  // the modes that read it whole.
  const EyeScene kindViews[] = {
      {"starting view", 32, {0, 3, -3}, false},
      {"oblique, N = 7", 7, {2.5f, 1.0f, -1.5f}, false},
      {"grazing", 32, {0, 0.6f, -2.2f}, false},
  };
  for (synth::Tiling tiling : {synth::Tiling::Corner, synth::Tiling::Edge3})
    for (int m = 0; m < kTextureModeCount; ++m)
      for (EyeScene view : kindViews) {
        const TextureMode mode = static_cast<TextureMode>(m);
        // The other modes read every kind's packed set alike, one tile a cell: the nine-tile set's.
        if (tiling == synth::Tiling::Corner && mode != TextureMode::Exact && mode != TextureMode::Filtered) continue;
        names.push_back(std::string(synth::TilingName(tiling)) + " set, " + TextureModeName(mode) + ", " + view.name);
        view.name = names.back().c_str();
        view.mode = mode;
        view.tiling = tiling;
        scenes.push_back(view);
      }
  const std::uint32_t savedState = g_nRandState, savedSize = g_nTexSize;
  auto oracle = MakeRef(320, 240, 1);
  ASSERT_NE(oracle, nullptr);
  std::vector<gfx::Image> expected;
  for (const EyeScene& scene : scenes) expected.push_back(RenderApp(*oracle, scene, true));
  ForEachSimdTarget([&] {
    auto spans = MakeRef(320, 240, 5);
    ASSERT_NE(spans, nullptr);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      SCOPED_TRACE(scenes[i].name);
      const gfx::Image got = RenderApp(*spans, scenes[i], false);
      ASSERT_EQ(got.texels.size(), expected[i].texels.size());
      std::size_t differing = 0, first = 0;
      for (std::size_t k = 0; k < got.texels.size(); ++k)
        if (got.texels[k] != expected[i].texels[k] && differing++ == 0) first = k;
      EXPECT_EQ(differing, 0u) << "first at pixel " << first % 320 << "," << first / 320 << std::hex << ": spans "
                               << got.texels[first] << ", plain " << expected[i].texels[first];
    }
    EXPECT_EQ(gfx::ReleaseDevice(spans), gfx::kOk);
  });
  EXPECT_EQ(gfx::ReleaseDevice(oracle), gfx::kOk);
  g_nRandState = savedState;
  g_nTexSize = savedSize;
}

// The plain read (SimpleTechnique's program) over a quad whose coordinates run far outside the
// texture, one close to its edge and one magnified inside it, on power-of-two and other sizes
// (one wider than a vector), with every filter and addressing mode; then coordinates without a
// texel (huge, infinite, NaN). Each quad is drawn twice, the second time
// blended over the first.
TEST(SpanPrograms, TextureReadsEqualThePlainProgram) {
  const gfx::ProgramDesc& simple = TileEffectDesc().techniques[1].passes[0].program;
  gfx::ProgramDesc plain = simple;
  plain.cpuPixel = oracle::PerPixel<oracle::SimplePixelProgram>;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Quad {
    float u0, v0, u1, v1;
  };
  const Quad quads[] = {{-2.3f, -1.7f, 3.1f, 2.9f}, {0.001f, 0.0f, 0.01f, 0.02f}, {0.3f, 0.4f, 0.45f, 0.5f},
                        {1e9f, -1e9f, -1e9f, 1e9f},  {inf, 0.5f, inf, 0.5f},      {nan, nan, nan, nan}};
  auto render = [&](const gfx::ProgramDesc& programDesc, int width, int height, gfx::Filter filter,
                    gfx::AddressMode address, const Quad& q) {
    auto device = MakeRef(61, 37, 3);
    std::unique_ptr<gfx::Program> program;
    std::unique_ptr<gfx::Texture> texture;
    EXPECT_EQ(device->CreateProgram(programDesc, &program), gfx::kOk);
    EXPECT_EQ(device->CreateTexture(width, height, 1, gfx::Format::A8R8G8B8, &texture), gfx::kOk);
    gfx::Image texels(width, height);
    std::uint32_t state = 99;
    for (std::uint32_t& t : texels.texels) t = state = state * 1664525u + 1013904223u;
    EXPECT_EQ(texture->Upload(0, texels), gfx::kOk);
    // Clip position (x, y, w / 2, w) from the vertex (x, y, w): a perspective quad.
    const glm::vec4 rows[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 1, 0}};
    device->SetVertexConstants(0, rows, 4);
    device->SetProgram(program.get());
    device->SetTexture(0, texture.get());
    device->SetSamplerState(0, {filter, filter, gfx::Filter::None, address, address});
    gfx::RenderState rs;
    rs.cullMode = gfx::CullMode::None;
    rs.depthTest = false;
    device->SetRenderState(rs);
    // w from 1 on the left to 3 on the right, so coordinates vary unevenly across pixels.
    const float clip[4][5] = {{-1, -1, 1, q.u0, q.v1}, {3, -3, 3, q.u1, q.v1}, {-1, 1, 1, q.u0, q.v0},
                              {3, 3, 3, q.u1, q.v0}};
    device->Clear(0xFF000000u, 1.0f);
    device->Draw(gfx::Primitive::TriangleStrip, 2, clip, sizeof clip[0]);
    // Again, blended over the first by the texels' own alpha, half a texel further on.
    rs.alphaBlend = true;
    device->SetRenderState(rs);
    float shifted[4][5];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 5; ++j) shifted[i][j] = clip[i][j] + (j >= 3 ? 0.5f / float(width) : 0.0f);
    device->Draw(gfx::Primitive::TriangleStrip, 2, shifted, sizeof shifted[0]);
    gfx::Image image;
    EXPECT_EQ(device->ReadBack(&image), gfx::kOk);
    device->SetTexture(0, nullptr);
    device->SetProgram(nullptr);
    return image.texels;
  };
  ForEachSimdTarget([&] {
    for (glm::ivec2 size : {glm::ivec2{4, 4}, glm::ivec2{5, 3}, glm::ivec2{1, 1}, glm::ivec2{16, 9}})
      for (gfx::Filter filter : {gfx::Filter::Point, gfx::Filter::Linear})
        for (gfx::AddressMode address : {gfx::AddressMode::Wrap, gfx::AddressMode::Clamp})
          for (const Quad& q : quads) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " filter " << int(filter) << " address "
                                            << int(address) << " u " << q.u0 << ".." << q.u1);
            EXPECT_EQ(render(simple, size.x, size.y, filter, address, q), render(plain, size.x, size.y, filter, address, q));
          }
  });
}

}  // namespace
