// The reference device's frames of the plane in every texture mode at a few views, pinned by
// their hashes: a change to a pixel program, a sampler or a span stage that moves one byte of any
// of them shows here, on every processor target this machine runs. Where a change is meant to
// move pixels, the new hashes are printed to be copied in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include "src/app_state.h"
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
      {TextureMode::Exact, kStart, 0x769a965f557cab1bull},      {TextureMode::Exact, kClose, 0xcc52705513151b7bull},
      {TextureMode::Exact, kOblique, 0x21f018db76907b45ull},    {TextureMode::Exact, kFar, 0xd08f2edbcd4b8cfbull},
      {TextureMode::Filtered, kStart, 0x34e84cd7290962d6ull},   {TextureMode::Filtered, kGrazing, 0x85fd3f1ef7af739cull},
      {TextureMode::Filtered, kOblique, 0x4d7ed33a4c03525dull}, {TextureMode::Filtered, kFar, 0xca304314b37c1625ull},
      {TextureMode::Repeat, kStart, 0x02e851007a754941ull},     {TextureMode::Repeat, kGrazing, 0xb149bc06a6d29852ull},
      {TextureMode::Repeat, kOblique, 0x94981bdb19261284ull},
      {TextureMode::Hex, kStart, 0xf973783354b8c732ull},        {TextureMode::Hex, kClose, 0x8a9c8c4b68789d35ull},
      {TextureMode::Hex, kGrazing, 0x3c4eb0216dcf9f3cull},      {TextureMode::Hex, kOblique, 0xe2555099424c17b7ull},
      {TextureMode::Stochastic, kStart, 0xd376dad2ba74e720ull}, {TextureMode::Stochastic, kClose, 0xc6f177986fa28c51ull},
      {TextureMode::Stochastic, kGrazing, 0xbb1756257beecc63ull}, {TextureMode::Stochastic, kOblique, 0x61dd91cd06dad04aull},
  };
  // clang-format on
  // A tile set of the test's own, so that a new default set moves none of them.
  const std::string savedPath = g_TileSetPath;
  g_TileSetPath = std::string(WANGTILES_SOURCE_DIR) + "/tests/fixtures/old_synthesis_grass_blades.png";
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
  g_TileSetPath = savedPath;
}

}  // namespace
