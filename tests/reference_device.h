// For tests that need no window (and so also run in the web build's tests under node): a
// reference device rendering into memory, and a flat-colour program both devices run.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include "gfx/cpu_span.h"
#include "gfx/device.h"
#include "test_glsl.h"  // tests/shaders, embedded

inline std::unique_ptr<gfx::Device> MakeReferenceDevice(int width, int height, int threads = 1) {
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, {.width = width, .height = height, .threads = threads}, &device),
            gfx::kOk);
  return device;
}

// A program of both devices that fills what it draws with pixel constant 0: PositionTex
// vertices already in clip space, (x, y) with y up and z the depth in the devices' 0..1 range.
inline const gfx::ProgramDesc& FlatColourProgram() {
  static const gfx::ProgramDesc desc{
      gfx::VertexLayout::PositionTex, kFlatColourVertGlsl, kFlatColourFragGlsl,
      [](const void* vertex, const glm::vec4*, gfx::CpuVertexOut& out) {
        const float* v = static_cast<const float*>(vertex);
        out.position = {v[0], v[1], v[2], 1.0f};
      },
      [](const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&, const gfx::CpuPixelSpan&, const glm::vec4* c,
         const gfx::CpuSampler*, gfx::CpuSpanColour& out) {
        for (int k = 0; k < gfx::kSpanPixels; ++k) out.r[k] = c[0].r, out.g[k] = c[0].g, out.b[k] = c[0].b, out.a[k] = c[0].a;
      },
      0};
  return desc;
}
