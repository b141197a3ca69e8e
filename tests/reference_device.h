// For tests that draw without a window: a reference device rendering into memory.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include "gfx/device.h"

inline std::unique_ptr<gfx::Device> MakeReferenceDevice(int width, int height, int threads = 1) {
  gfx::DeviceDesc desc;
  desc.width = width;
  desc.height = height;
  desc.threads = threads;
  std::unique_ptr<gfx::Device> device;
  EXPECT_EQ(gfx::CreateDevice(gfx::DeviceType::Reference, desc, &device), gfx::kOk);
  return device;
}
