// The sprite batch on the reference device (no window): quads tile exactly under the fill rule,
// keep their order across textures, honour the scissor, draw solid under wireframe, and leave the
// device's render and shader states as they found them. The OpenGL device must draw the same
// sprites and text as the reference device; that test needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <memory>
#include "tests/test_devices.h"
#include "gfx/device.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

namespace {

constexpr int kW = 64, kH = 48;
constexpr std::uint32_t kBlack = 0xFF000000u;

class SpriteTest : public testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeReferenceDevice(kW, kH);
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(gfx::Sprite::Create(*device_, &sprite_), gfx::kOk);
    ASSERT_EQ(device_->BeginScene(), gfx::kOk);
    device_->Clear(kBlack, 1.0f);
  }
  void TearDown() override {
    sprite_.reset();
    if (device_) {
      EXPECT_EQ(gfx::ReleaseDevice(device_), gfx::kOk) << "the sprite leaked device objects";
    }
  }
  gfx::Image Frame() {
    device_->EndScene();
    gfx::Image image;
    EXPECT_EQ(device_->ReadBack(&image), gfx::kOk);
    return image;
  }

  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<gfx::Sprite> sprite_;
};

// Pixel (x, y) has its centre at (x + 0.5, y + 0.5); a quad covers the pixels whose centres
// lie inside it, with left and top edges inclusive.
bool Covers(const gfx::RectF& r, int x, int y) {
  float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
  return cx >= r.left && cx < r.right && cy >= r.top && cy < r.bottom;
}

TEST_F(SpriteTest, AdjacentQuadsTileWithoutGapsOrDoubleBlending) {
  // A grid of half-transparent white quads with edges on and between pixel centres.
  const float xs[] = {2.0f, 9.5f, 17.25f, 30.0f, 30.5f, 41.0f};
  const float ys[] = {1.0f, 6.5f, 13.0f, 20.75f, 33.5f};
  sprite_->Begin();
  for (int j = 0; j + 1 < 5; ++j)
    for (int i = 0; i + 1 < 6; ++i) sprite_->DrawRect({xs[i], ys[j], xs[i + 1], ys[j + 1]}, 0x80FFFFFFu);
  sprite_->End();
  gfx::Image image = Frame();
  const gfx::RectF whole{xs[0], ys[0], xs[5], ys[4]};
  const std::uint32_t once = gfx::RedOf(image.at(5, 3));
  EXPECT_NEAR(int(once), 128, 1);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint32_t want = Covers(whole, x, y) ? once : 0u;
      ASSERT_EQ(gfx::RedOf(image.at(x, y)), want) << "pixel " << x << "," << y;
    }
}

TEST_F(SpriteTest, QuadsKeepTheirOrderAcrossTextures) {
  std::unique_ptr<gfx::Texture> green;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, gfx::Format::A8R8G8B8, &green), gfx::kOk);
  ASSERT_EQ(green->Upload(0, gfx::Image(1, 1, 0xFF00FF00u)), gfx::kOk);
  sprite_->Begin();
  sprite_->DrawRect({0, 0, 20, 20}, 0xFFFF0000u);                         // red, white texel
  sprite_->Draw(green.get(), {10, 10, 30, 30}, {0, 0, 1, 1}, 0xFFFFFFFFu);  // green texture over it
  sprite_->DrawRect({20, 20, 40, 40}, 0xFF0000FFu);                       // blue over the green
  sprite_->End();
  gfx::Image image = Frame();
  EXPECT_EQ(image.at(5, 5), 0xFFFF0000u);
  EXPECT_EQ(image.at(15, 15), 0xFF00FF00u);
  EXPECT_EQ(image.at(25, 25), 0xFF0000FFu);
  EXPECT_EQ(image.at(35, 12), kBlack);
  green.reset();
}

TEST_F(SpriteTest, ScissorLimitsWhatIsQueuedAfterIt) {
  sprite_->Begin();
  sprite_->DrawRect({0, 0, 10, 10}, 0xFFFFFFFFu);  // queued before the scissor: unclipped
  const gfx::ScissorRect clip{20, 5, 30, 15};
  sprite_->SetScissor(&clip);
  sprite_->DrawRect({15, 0, 40, 40}, 0xFFFFFFFFu);
  sprite_->SetScissor(nullptr);
  sprite_->DrawRect({50, 40, 60, 45}, 0xFFFFFFFFu);
  sprite_->End();
  gfx::Image image = Frame();
  EXPECT_EQ(image.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(image.at(9, 9), 0xFFFFFFFFu);
  for (int y = 0; y < 40; ++y)
    for (int x = 15; x < 40; ++x) {
      bool inside = x >= 20 && x < 30 && y >= 5 && y < 15;
      ASSERT_EQ(image.at(x, y), inside ? 0xFFFFFFFFu : kBlack) << x << "," << y;
    }
  EXPECT_EQ(image.at(55, 42), 0xFFFFFFFFu);
  EXPECT_FALSE(device_->GetRenderState().scissorTest);
}

TEST_F(SpriteTest, DrawsSolidAndRestoresTheStatesItFound) {
  std::unique_ptr<gfx::Texture> texture;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, gfx::Format::A8R8G8B8, &texture), gfx::kOk);
  gfx::RenderState render;
  render.fillMode = gfx::FillMode::Wireframe;
  render.cullMode = gfx::CullMode::Clockwise;
  render.depthTest = true;
  render.depthWrite = true;
  render.alphaBlend = false;
  render.scissorTest = true;
  render.scissor = {0, 0, kW, kH};
  device_->SetRenderState(render);
  const glm::vec4 vc[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  const glm::vec4 pc[1] = {{9, 10, 11, 12}};
  device_->SetVertexConstants(0, vc, 2);
  device_->SetPixelConstants(3, pc, 1);
  device_->SetTexture(0, texture.get());
  device_->SetTexture(2, texture.get());
  gfx::SamplerState linear;
  linear.magFilter = linear.minFilter = gfx::Filter::Linear;
  device_->SetSamplerState(0, linear);
  const gfx::ShaderState before = device_->GetShaderState();

  // Both forms: a batch, and a flush outside any batch.
  sprite_->Begin();
  sprite_->DrawRect({4, 4, 24, 24}, 0xFFFFFFFFu);
  sprite_->Flush();
  sprite_->DrawRect({30, 4, 50, 24}, 0xFFFFFFFFu);
  sprite_->End();
  sprite_->DrawRect({4, 30, 24, 44}, 0xFFFFFFFFu);
  sprite_->Flush();

  EXPECT_EQ(device_->GetRenderState(), render);
  const gfx::ShaderState& after = device_->GetShaderState();
  EXPECT_EQ(after.program, before.program);
  for (int i = 0; i < gfx::kMaxConstants; ++i) {
    EXPECT_EQ(after.vertexConstants[i], before.vertexConstants[i]) << i;
    EXPECT_EQ(after.pixelConstants[i], before.pixelConstants[i]) << i;
  }
  for (int i = 0; i < gfx::kMaxTextureStages; ++i) {
    EXPECT_EQ(after.textures[i], before.textures[i]) << i;
    EXPECT_EQ(after.samplers[i], before.samplers[i]) << i;
  }
  // Solid although the device was in wireframe: the insides are filled.
  gfx::Image image = Frame();
  EXPECT_EQ(image.at(14, 14), 0xFFFFFFFFu);
  EXPECT_EQ(image.at(40, 14), 0xFFFFFFFFu);
  EXPECT_EQ(image.at(14, 37), 0xFFFFFFFFu);
  EXPECT_EQ(image.at(27, 14), kBlack);
  device_->SetShaderState(gfx::ShaderState{});
  texture.reset();
}

TEST_F(SpriteTest, ColourMultipliesTheTexelAndAlphaBlends) {
  std::unique_ptr<gfx::Texture> texture;
  ASSERT_EQ(device_->CreateTexture(2, 1, 1, gfx::Format::A8R8G8B8, &texture), gfx::kOk);
  gfx::Image texels(2, 1);
  texels.at(0, 0) = 0xFFFFFFFFu;  // opaque white
  texels.at(1, 0) = 0x00FFFFFFu;  // clear
  ASSERT_EQ(texture->Upload(0, texels), gfx::kOk);
  device_->Clear(0xFF0000FFu, 1.0f);  // blue background
  sprite_->Begin();
  sprite_->Draw(texture.get(), {10, 10, 12, 11}, {0, 0, 1, 1}, 0xFFFFFF00u);  // yellow, 1 texel per pixel
  sprite_->DrawRect({20, 10, 21, 11}, 0x80FF0000u);                           // half-transparent red
  sprite_->End();
  gfx::Image image = Frame();
  EXPECT_EQ(image.at(10, 10), 0xFFFFFF00u);
  EXPECT_EQ(image.at(11, 10), 0xFF0000FFu);
  std::uint32_t mixed = image.at(20, 10);
  EXPECT_NEAR(int(gfx::RedOf(mixed)), 128, 1);
  EXPECT_EQ(gfx::GreenOf(mixed), 0u);
  EXPECT_NEAR(int(gfx::BlueOf(mixed)), 127, 1);
  texture.reset();
}

// Overlay text, GUI shapes, blending and a scissor: one frame drawn on `device`.
gfx::Image DrawScene(gfx::Device& device) {
  std::unique_ptr<gfx::Font> font;
  std::unique_ptr<gfx::Sprite> sprite;
  gfx::FontDesc desc;
  desc.bold = true;
  EXPECT_EQ(gfx::Font::Create(device, desc, &font), gfx::kOk);
  EXPECT_EQ(gfx::Sprite::Create(device, &sprite), gfx::kOk);
  gfx::Image image;
  if (!font || !sprite) return image;
  EXPECT_EQ(device.BeginScene(), gfx::kOk);
  device.Clear(0xFF304060u, 1.0f);
  sprite->Begin();
  sprite->DrawRect({100, 30, 225, 52}, 0xB0283040u);
  // Edges off pixel centres, but for one left edge on them.
  sprite->DrawRect({100.5f, 52, 225, 60.25f}, 0x70FFFFFFu);
  font->DrawText(*sprite, "12.34 fps (640x480), X8R8G8B8 (D24X8)", 5, 5, 0xFFFFFF00u);
  font->DrawText(*sprite, "Quit: ESC", 40, 20, 0xFFFFBF00u);
  const gfx::ScissorRect clip{100, 30, 160, 52};
  sprite->SetScissor(&clip);
  font->DrawText(*sprite, "Toggle full screen", 105, 33, 0xFFFFFFFFu);
  sprite->SetScissor(nullptr);
  sprite->End();
  device.EndScene();
  EXPECT_EQ(device.ReadBack(&image), gfx::kOk);
  return image;
}

TEST(SpriteOnBothDevices, OpenGlDrawsWhatTheReferenceDeviceDraws) {
  constexpr int kSceneW = 240, kSceneH = 64;
  OpenGlDevice gl(kSceneW, kSceneH);
  if (!gl.HasDisplay()) GTEST_SKIP() << "no display for the OpenGL device (run under xvfb-run)";
  ASSERT_NE(gl.device, nullptr);
  std::unique_ptr<gfx::Device> ref = MakeReferenceDevice(kSceneW, kSceneH);
  ASSERT_NE(ref, nullptr);
  gfx::Image fromGl = DrawScene(*gl.device);
  gfx::Image fromRef = DrawScene(*ref);
  EXPECT_EQ(gfx::ReleaseDevice(gl.device), gfx::kOk);
  EXPECT_EQ(gfx::ReleaseDevice(ref), gfx::kOk);
  ASSERT_EQ(fromGl.width, kSceneW);
  ASSERT_EQ(fromRef.width, kSceneW);
  // Blending may round differently by one step; coverage and placement may not differ at all.
  int differing = 0;
  for (int y = 0; y < kSceneH; ++y)
    for (int x = 0; x < kSceneW; ++x) {
      std::uint32_t a = fromGl.at(x, y), b = fromRef.at(x, y);
      for (int shift : {0, 8, 16}) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 1 || d < -1) {
          if (++differing <= 5) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << a << " vs " << b;
          break;
        }
      }
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
