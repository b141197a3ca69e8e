// The plane alone as the application draws it (its own callbacks, no overlay text, no panels),
// at any back-buffer size and camera, in any texture mode: for the pixel measurements of the
// texture modes. Plane pixels are those not of the clear colour.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <glm/vec3.hpp>
#include "gfx/device.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/random_edge_map.h"
#include "tests/app_fixture.h"

struct PlaneView {
  const char* name = "default view";
  std::uint32_t tileGridSize = 32;
  glm::vec3 eye{0.0f, 3.0f, -3.0f};
  glm::vec3 lookAt{0.0f, 0.0f, 0.0f};
  int wheelNotches = 0;  // > 0 zooms in, < 0 out, 10 % a notch
};

inline bool IsClearColour(std::uint32_t texel) { return (texel & 0xFFFFFFu) == 0x2D32AAu; }

// Draws `view` in `mode` on `device` (its back buffer's size), the edge map made from random
// state `seed`; the application's state is left as it was, but for the camera.
inline gfx::Image RenderPlane(gfx::Device& device, const PlaneView& view, TextureMode mode, float lodBias = 0.0f,
                              std::uint32_t seed = 1) {
  const TextureMode savedMode = g_TextureMode;
  const std::uint32_t savedSize = g_nTexSize, savedState = g_nRandState;
  const float savedBias = g_fLodBias;
  EXPECT_EQ(BuildControlsOnce(), gfx::kOk);
  g_TextureMode = mode;
  g_fLodBias = lodBias;
  g_nTexSize = view.tileGridSize;
  g_nRandState = seed;
  const fw::BackBufferDesc backBuffer{device.BackBufferWidth(), device.BackBufferHeight()};
  gfx::Image frame;
  EXPECT_EQ(HandleDeviceCreated(&device, backBuffer, nullptr), gfx::kOk);
  EXPECT_EQ(HandleDeviceReset(&device, backBuffer, nullptr), gfx::kOk);
  g_pOverlayFont.reset();  // the plane alone: no font, no overlay text
  g_ViewCamera.SetViewParams(view.eye, view.lookAt);
  // One notch a frame, as a user turns the wheel.
  for (int notch = 0; notch < (view.wheelNotches < 0 ? -view.wheelNotches : view.wheelNotches); ++notch) {
    fw::Message wheel;
    wheel.kind = fw::MessageKind::Wheel;
    wheel.wheelDelta = view.wheelNotches < 0 ? -120 : 120;
    g_ViewCamera.HandleMessage(wheel);
    g_ViewCamera.FrameMove(0.0f);
  }
  g_ViewCamera.FrameMove(0.0f);
  MakeModeTexturesNow(device, mode);
  RenderFrame(&device, 0.0, 0.0f, nullptr);
  EXPECT_EQ(device.ReadBack(&frame), gfx::kOk);
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  g_TextureMode = savedMode;
  g_fLodBias = savedBias;
  g_nTexSize = savedSize;
  g_nRandState = savedState;
  return frame;
}

// How alike two frames of the plane are: the pixels that are plane in either, and how many of
// them differ by at most 2/255 and 4/255 in every channel.
struct FrameAgreement {
  long plane = 0, within2 = 0, within4 = 0;
  double Share2() const { return plane ? 100.0 * double(within2) / double(plane) : 0.0; }
  double Share4() const { return plane ? 100.0 * double(within4) / double(plane) : 0.0; }
};

inline FrameAgreement CompareFrames(const gfx::Image& a, const gfx::Image& b) {
  FrameAgreement f;
  for (std::size_t i = 0; i < a.texels.size() && i < b.texels.size(); ++i) {
    if (IsClearColour(a.texels[i]) && IsClearColour(b.texels[i])) continue;
    ++f.plane;
    unsigned worst = 0;
    for (int shift : {0, 8, 16}) {
      const unsigned p = (a.texels[i] >> shift) & 0xFF, q = (b.texels[i] >> shift) & 0xFF;
      worst = std::max(worst, p > q ? p - q : q - p);
    }
    f.within2 += worst <= 2;
    f.within4 += worst <= 4;
  }
  return f;
}
