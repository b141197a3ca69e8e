// For tests that need no window (and so also run in the web build's tests under node): a
// reference device rendering into memory, and a flat-colour program both devices run.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include "gfx/device.h"

inline std::unique_ptr<gfx::Device> MakeReferenceDevice(int width, int height, int threads = 1) {
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, {.width = width, .height = height, .threads = threads}, &device),
            gfx::kOk);
  return device;
}

// A program of both devices that fills what it draws with pixel constant 0: PositionTex
// vertices already in clip space, (x, y) with y up and z the depth in the devices' 0..1 range.
inline const gfx::ProgramDesc& FlatColourProgram() {
  static constexpr const char* kVertexGlsl = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
void main() { gl_Position = vec4(aPosition.x, -aPosition.y, 2.0 * aPosition.z - 1.0, 1.0); }
)";
  static constexpr const char* kPixelGlsl = R"(#version 330 core
uniform vec4 pc[8];
out vec4 color;
void main() { color = pc[0]; }
)";
  static const gfx::ProgramDesc desc{
      gfx::VertexLayout::PositionTex, kVertexGlsl, kPixelGlsl,
      [](const void* vertex, const glm::vec4*, gfx::CpuVertexOut& out) {
        const float* v = static_cast<const float*>(vertex);
        out.position = {v[0], v[1], v[2], 1.0f};
      },
      [](const float*, const glm::vec4* c, const gfx::CpuSampler*) { return c[0]; }, 0};
  return desc;
}
