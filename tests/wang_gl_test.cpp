// The lookup's GLSL program on the OpenGL device (llvmpipe under xvfb-run) against the CPU model:
// a screen-filling plane drawn through wang.frag with the committed tile set and a random edge map,
// read back and compared pixel by pixel with the model's colours at the pixel centres.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "app_glsl.h"
#include "gfx/device.h"
#include "image/image_load.h"
#include "src/random_edge_map.h"
#include "synth/wang_lookup.h"
#include "tests/test_devices.h"

namespace {

constexpr int kSide = 256;

// Position in clip space (the identity matrix is bound), texture coordinate with v = 0 at the top.
constexpr float kQuad[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

std::uint32_t ToTexel(const glm::vec4& c) {
  auto byte = [](float v) { return std::uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  return gfx::PackArgb(0xFF, byte(c.x), byte(c.y), byte(c.z));
}

TEST(WangProgramOnOpenGl, MatchesTheCpuLookup) {
  OpenGlDevice gl(kSide, kSide);
  if (!gl.HasDisplay()) GTEST_SKIP() << "no display for the OpenGL device (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  std::unique_ptr<gfx::Device>& device = gl.device;

  std::vector<gfx::Image> levels;
  std::string error;
  ASSERT_EQ(gfx::LoadTextureImage(WANGTILES_SOURCE_DIR "/media/wang.bmp", levels, &error), gfx::kOk) << error;
  {
    std::unique_ptr<gfx::Texture> tiles, edges;
    std::unique_ptr<gfx::Program> program;
    ASSERT_EQ(device->CreateTexture(levels[0].width, levels[0].height, int(levels.size()), gfx::Format::X8R8G8B8,
                                    &tiles),
              gfx::kOk);
    for (int i = 0; i < int(levels.size()); ++i) ASSERT_EQ(tiles->Upload(i, levels[std::size_t(i)]), gfx::kOk);
    gfx::ProgramDesc pd;
    pd.layout = gfx::VertexLayout::PositionTex;
    pd.glslVertex = kPlaneVertGlsl;
    pd.glslPixel = kWangFragGlsl;
    pd.varyingCount = 2;
    ASSERT_EQ(device->CreateProgram(pd, &program), gfx::kOk);

    const gfx::CpuSampler tileRead = TileSetSampler(levels[0]);
    // N = 7 puts cell borders between pixel centres at irregular places; 8 and 32 on pixel edges.
    for (int n : {1, 7, 8, 32}) {
      SCOPED_TRACE(n);
      g_nRandState = 1;
      gfx::Image map(n, n);
      ASSERT_EQ(FillRandomEdgeMap(map), gfx::kOk);
      edges.reset();
      ASSERT_EQ(device->CreateTexture(n, n, 1, gfx::Format::A8R8G8B8, &edges), gfx::kOk);
      ASSERT_EQ(edges->Upload(0, map), gfx::kOk);

      device->SetProgram(program.get());
      const glm::vec4 identity[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
      device->SetVertexConstants(0, identity, 4);
      const glm::vec4 pc[2] = {{float(n), 0, 0, 0}, {1.0f / float(n), 0, 0, 0}};
      device->SetPixelConstants(0, pc, 2);
      device->SetTexture(0, tiles.get());
      device->SetTexture(1, edges.get());
      gfx::SamplerState tileState, edgeState;
      tileState.minFilter = tileState.magFilter = gfx::Filter::Linear;
      tileState.mipFilter = gfx::Filter::None;
      tileState.addressU = tileState.addressV = gfx::AddressMode::Clamp;
      edgeState.minFilter = edgeState.magFilter = gfx::Filter::Point;
      edgeState.addressU = edgeState.addressV = gfx::AddressMode::Wrap;
      device->SetSamplerState(0, tileState);
      device->SetSamplerState(1, edgeState);
      gfx::RenderState rs;
      rs.cullMode = gfx::CullMode::None;
      rs.depthTest = false;
      device->SetRenderState(rs);

      device->Clear(0xFF000000u, 1.0f);
      ASSERT_EQ(device->BeginScene(), gfx::kOk);
      device->Draw(gfx::Primitive::TriangleStrip, 2, kQuad, 5 * sizeof(float));
      device->EndScene();
      gfx::Image shot;
      ASSERT_EQ(device->ReadBack(&shot), gfx::kOk);
      ASSERT_EQ(shot.width, kSide);

      const gfx::CpuSampler edgeRead = EdgeMapSampler(map);
      int differing = 0, worst = 0;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const float u = (float(x) + 0.5f) / kSide, v = (float(y) + 0.5f) / kSide;
          const std::uint32_t want = ToTexel(WangPixel(u, v, float(n), 1.0f / float(n), edgeRead, tileRead));
          const std::uint32_t got = shot.at(x, y);
          int d = 0;
          for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
          worst = std::max(worst, d);
          // Filtering weights on the device are fixed-point: a step or two either way.
          if (d > 2 && ++differing <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": model " << want << ", device " << got;
        }
      EXPECT_EQ(differing, 0) << "largest difference " << worst;
    }
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetProgram(nullptr);
  }
  EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kOk);
}

}  // namespace
