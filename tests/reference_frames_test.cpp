// The reference device's frames of the plane in every texture mode at a few views, pinned by
// their hashes: a change to a pixel program, a sampler or a span stage that moves one byte of any
// of them shows here, on every processor target this machine runs. Where a change is meant to
// move pixels, the new hashes are printed to be copied in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include "src/texture_mode.h"
#include "tests/plane_frames.h"
#include "tests/reference_device.h"
#include "tests/simd_targets.h"

namespace {

// FNV-1a over the texels' bytes, alpha included.
std::uint64_t FrameHash(const gfx::Image& frame) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint32_t texel : frame.texels)
    for (int shift = 0; shift < 32; shift += 8) h = (h ^ ((texel >> shift) & 0xFFu)) * 0x100000001b3ull;
  return h ^ (std::uint64_t(frame.width) << 32 | std::uint64_t(frame.height));
}

struct PinnedFrame {
  TextureMode mode;
  PlaneView view;
  std::uint64_t hash;
};

const PlaneView kStart{"starting view, N = 32"};
const PlaneView kClose{"close over the plane", 32, {0.0f, 0.5f, -0.5f}};
const PlaneView kGrazing{"grazing", 32, {0.0f, 0.6f, -2.2f}};
const PlaneView kOblique{"oblique, N = 7", 7, {2.5f, 1.0f, -1.5f}};
const PlaneView kFar{"N = 256, far", 256, {0.0f, 6.0f, -9.0f}};

TEST(ReferenceFrames, EachModesFramesKeepTheirBytes) {
  // clang-format off
  const PinnedFrame frames[] = {
      {TextureMode::Exact, kStart, 0x8f04b43ae5bd3e9full},      {TextureMode::Exact, kClose, 0xb27e415e1796eccbull},
      {TextureMode::Exact, kOblique, 0x163bea51e4838aefull},    {TextureMode::Exact, kFar, 0x527cbce119491ad5ull},
      {TextureMode::Filtered, kStart, 0x48bbbcbe043ee450ull},   {TextureMode::Filtered, kGrazing, 0x5270617cac5f124eull},
      {TextureMode::Filtered, kOblique, 0xf5684129deabff84ull}, {TextureMode::Filtered, kFar, 0xd17742c86bf856c5ull},
      {TextureMode::Repeat, kStart, 0xc5d5b6eb4f54da45ull},     {TextureMode::Repeat, kGrazing, 0x34270662e9a85b99ull},
      {TextureMode::Repeat, kOblique, 0x1c4935a957835f81ull},
      {TextureMode::Hex, kStart, 0x7bb129059960734cull},        {TextureMode::Hex, kClose, 0x1f8c8986ae274ef5ull},
      {TextureMode::Hex, kGrazing, 0x79211cf693d3e0afull},      {TextureMode::Hex, kOblique, 0x2d5d698975e3ea2cull},
      {TextureMode::Stochastic, kStart, 0x52bdb81a08fa3bb9ull}, {TextureMode::Stochastic, kClose, 0x5d1ff0850c9f22e4ull},
      {TextureMode::Stochastic, kGrazing, 0x19847aad3a672f3bull}, {TextureMode::Stochastic, kOblique, 0x210e5a108784f83dull},
  };
  // clang-format on
  ForEachSimdTarget([&] {
    auto device = MakeReferenceDevice(256, 192, 3);
    ASSERT_NE(device, nullptr);
    std::string table;
    for (const PinnedFrame& f : frames) {
      const std::uint64_t hash = FrameHash(RenderPlane(*device, f.view, f.mode));
      EXPECT_EQ(hash, f.hash) << TextureModeName(f.mode) << ", " << f.view.name;
      char line[160];
      std::snprintf(line, sizeof line, "  %s, %s: 0x%016llxull\n", TextureModeName(f.mode), f.view.name,
                    static_cast<unsigned long long>(hash));
      table += line;
    }
    if (HasFailure()) std::printf("the frames' hashes now:\n%s", table.c_str());
    EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kOk);
  });
}

}  // namespace
