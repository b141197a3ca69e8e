// The application's whole frame (plane, overlay text and the panels) as its callbacks draw it on a
// device, after camera input of a scene's own: for the tests that hold two devices' frames side by
// side. The panels are drawn with a GUI font and sprite of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/font.h"
#include "gfx/sprite.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/random_edge_map.h"
#include "src/texture_mode.h"
#include "tests/app_fixture.h"
#include "tests/messages.h"

struct AppScene {
  const char* name;
  std::uint32_t tileGridSize;
  bool wireframe;
  std::function<void()> turn;  // camera input before the frame
  TextureMode mode = TextureMode::Exact;
};

// Turns the plane with a left drag from (x0, y0) to (x1, y1).
inline void Drag(int x0, int y0, int x1, int y1) {
  g_ViewCamera.HandleMessage(Mouse(fw::MessageKind::ButtonDown, x0, y0, fw::MouseButton::Left, fw::kLeftHeld));
  g_ViewCamera.HandleMessage(Mouse(fw::MessageKind::MouseMove, x1, y1, fw::MouseButton::Left, fw::kLeftHeld));
  g_ViewCamera.FrameMove(0);
  g_ViewCamera.HandleMessage(Mouse(fw::MessageKind::ButtonUp, x1, y1, fw::MouseButton::Left, 0));
}

// Clears the plane's rotation (Home); the next device creation sets the starting view again.
inline void ResetCamera() {
  fw::Message home;
  home.kind = fw::MessageKind::KeyDown;
  home.key = fw::Key::Home;
  g_ViewCamera.HandleMessage(home);
  g_ViewCamera.FrameMove(0);
  home.kind = fw::MessageKind::KeyUp;
  g_ViewCamera.HandleMessage(home);
}

// The starting view at 640 x 480 turned by the scene's input; returns the random state the
// scene's frames are to draw their edge map from.
inline std::uint32_t StartScene(const AppScene& scene) {
  ResetCamera();
  g_ViewCamera.SetViewParams({0, 3, -3}, {0, 0, 0});
  g_ViewCamera.SetWindow(640, 480, 0.9f);
  scene.turn();
  return g_nRandState;
}

// The application's whole frame on `device` at its back buffer's size: texture mode `mode`, an
// N x N edge map drawn from random state `seed`, the camera as `aim` leaves it after the device's
// reset (nothing to do: as it stood). The texture mode is left as it was.
inline gfx::Image RenderAppFrame(gfx::Device& device, TextureMode mode, std::uint32_t tileGridSize, bool wireframe,
                                 std::uint32_t seed, const std::function<void()>& aim = {}) {
  const TextureMode savedMode = g_TextureMode;
  g_TextureMode = mode;
  g_nTexSize = tileGridSize;
  g_nRandState = seed;
  const fw::BackBufferDesc backBuffer{device.BackBufferWidth(), device.BackBufferHeight()};
  EXPECT_EQ(HandleDeviceCreated(&device, backBuffer, nullptr), gfx::kOk);
  EXPECT_EQ(HandleDeviceReset(&device, backBuffer, nullptr), gfx::kOk);
  if (aim) aim();
  g_ViewCamera.FrameMove(0);
  gfx::RenderState rs = device.GetRenderState();
  rs.fillMode = wireframe ? gfx::FillMode::Wireframe : gfx::FillMode::Solid;
  device.SetRenderState(rs);
  MakeModeTexturesNow(device, mode);
  RenderFrame(&device, 0.0, 0.0f, nullptr);
  std::unique_ptr<gfx::Font> guiFont;
  std::unique_ptr<gfx::Sprite> guiSprite;
  gfx::FontDesc fontDesc;
  fontDesc.height = 14;
  if (gfx::Succeeded(gfx::Font::Create(device, fontDesc, &guiFont)) &&
      gfx::Succeeded(gfx::Sprite::Create(device, &guiSprite)) && gfx::Succeeded(device.BeginScene())) {
    g_ButtonPanel.Render(*guiSprite, *guiFont, 0.0f);
    g_SizePanel.Render(*guiSprite, *guiFont, 0.0f);
    device.EndScene();
  }
  gfx::Image frame;
  EXPECT_EQ(device.ReadBack(&frame), gfx::kOk);
  guiSprite.reset();
  guiFont.reset();
  HandleDeviceLost(nullptr);
  HandleDeviceDestroyed(nullptr);
  g_TextureMode = savedMode;
  return frame;
}

// The whole 640 x 480 frame of the application on `device` (a 640 x 480 back buffer), with the map
// drawn from random state `seed`; the texture mode is left as it was.
inline gfx::Image RenderScene(gfx::Device& device, const AppScene& scene, std::uint32_t seed) {
  return RenderAppFrame(device, scene.mode, scene.tileGridSize, scene.wireframe, seed);
}
