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
      {TextureMode::Exact, kStart, 0xb31190038ec91a7dull},      {TextureMode::Exact, kClose, 0x8f207da3f158a9a0ull},
      {TextureMode::Exact, kOblique, 0x7660ccfd46ba340full},    {TextureMode::Exact, kFar, 0x0c4c0783318c4d8full},
      {TextureMode::Filtered, kStart, 0x50aad412e6d7c83aull},   {TextureMode::Filtered, kGrazing, 0xc03849eea138a047ull},
      {TextureMode::Filtered, kOblique, 0x2ffca8f867611225ull}, {TextureMode::Filtered, kFar, 0xffd014e2451ba961ull},
      {TextureMode::Repeat, kStart, 0x509e343d7e3135aeull},     {TextureMode::Repeat, kGrazing, 0x9946a4c78ea1038eull},
      {TextureMode::Repeat, kOblique, 0x0b6dbda6d3ef9b0dull},
      {TextureMode::Hex, kStart, 0x1f622050468ef171ull},        {TextureMode::Hex, kClose, 0x3410acd053695474ull},
      {TextureMode::Hex, kGrazing, 0x63ccb012a41eef16ull},      {TextureMode::Hex, kOblique, 0x5681238c00ea2369ull},
      {TextureMode::Stochastic, kStart, 0x2a27342924ff53c5ull}, {TextureMode::Stochastic, kClose, 0xd195385bc20d92d0ull},
      {TextureMode::Stochastic, kGrazing, 0x5df61713d679bfdcull}, {TextureMode::Stochastic, kOblique, 0x2bca7980a251a854ull},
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
