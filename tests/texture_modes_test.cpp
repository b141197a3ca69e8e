// The texture modes: their names and F4's order, the mip chains they read, and what they are for,
// measured against the ground truth (the same view at 4 x 4 the resolution, box-filtered): mean
// error, shimmer under a sub-pixel camera turn, and the step across cell borders seen straight
// down. Prints a table of the figures per mode; runs on the reference device, without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>
#include "src/mode_textures.h"
#include "src/texture_mode.h"
#include "tests/plane_frames.h"
#include "tests/test_devices.h"
#include "tests/test_folder.h"

namespace {

TEST(TextureModeTest, NamesParseIgnoringCaseAndF4CyclesThroughAll) {
  struct Case {
    const char* text;
    std::optional<TextureMode> mode;
  } cases[] = {{"exact", TextureMode::Exact},   {"filtered", TextureMode::Filtered}, {"Repeat", TextureMode::Repeat},
               {"HEX", TextureMode::Hex},       {"Stochastic", TextureMode::Stochastic},
               {"", std::nullopt},              {"filter", std::nullopt},
               {"filtered2", std::nullopt},     {"mip", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseTextureMode(c.text), c.mode) << c.text;
  TextureMode mode = TextureMode::Exact;
  const char* seen[kTextureModeCount + 1];
  for (int i = 0; i <= kTextureModeCount; ++i, mode = NextTextureMode(mode)) seen[i] = TextureModeName(mode);
  EXPECT_STREQ(seen[0], "exact");
  EXPECT_STREQ(seen[1], "filtered");
  EXPECT_STREQ(seen[2], "repeat");
  EXPECT_STREQ(seen[3], "hex");
  EXPECT_STREQ(seen[4], "stochastic");
  EXPECT_STREQ(seen[5], "exact");
  EXPECT_EQ(TextureModeLabel(TextureMode::Exact), nullptr);
  EXPECT_STREQ(TextureModeLabel(TextureMode::Filtered), "Texture: filtered (mip-mapped, 8x anisotropic)");
}

// A 16 x 16 tile set whose tile (c, r) is flat grey 10 c + 40 r, but for one white texel in the
// top-left corner of tile (1, 1).
gfx::Image FlatTileSet() {
  gfx::Image set(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const unsigned g = 10u * unsigned(x / 4) + 40u * unsigned(y / 4);
      set.at(x, y) = gfx::PackArgb(255, g, g, g);
    }
  set.at(4, 4) = 0xFFFFFFFFu;
  return set;
}

TEST(TextureModeTest, TileSetChainKeepsTilesApartAndEndsAtTheSetsMean) {
  const gfx::Image set = FlatTileSet();
  const std::vector<gfx::Image> chain = TileSetMipChain(set);
  ASSERT_EQ(chain.size(), 5u);  // 16, 8, 4, 2, 1
  // Level 2 has one texel per tile: each tile's own mean, nothing of its neighbours.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      unsigned g = 10u * unsigned(c) + 40u * unsigned(r);
      if (c == 1 && r == 1) g = (15u * g + 255u + 8u) / 16u;
      EXPECT_EQ(gfx::RedOf(chain[2].at(c, r)), g) << c << ", " << r;
    }
  // Past one texel a tile, every texel is the set's mean.
  const std::uint32_t mean = MeanTexel(set);
  for (std::size_t level = 3; level < chain.size(); ++level)
    for (std::uint32_t texel : chain[level].texels) EXPECT_EQ(texel, mean) << "level " << level;
}

// ---- Measures against the ground truth ------------------------------------------------------

constexpr int kWidth = 640, kHeight = 480, kSupersample = 4;

// Box filter of a kSupersample x kSupersample rendering down to one pixel per block, in floats.
struct FloatImage {
  int width = 0, height = 0;
  std::vector<float> rgb;  // 0..255
  bool plane(int x, int y) const { return mask[std::size_t(y) * width + x]; }
  std::vector<bool> mask;  // plane pixels
};

FloatImage FromImage(const gfx::Image& image) {
  FloatImage out{image.width, image.height, {}, {}};
  for (std::uint32_t t : image.texels) {
    out.rgb.push_back(float(gfx::RedOf(t)));
    out.rgb.push_back(float(gfx::GreenOf(t)));
    out.rgb.push_back(float(gfx::BlueOf(t)));
    out.mask.push_back(!IsClearColour(t));
  }
  return out;
}

FloatImage BoxFilter(const gfx::Image& big) {
  const int w = big.width / kSupersample, h = big.height / kSupersample;
  FloatImage out{w, h, std::vector<float>(std::size_t(w) * h * 3), std::vector<bool>(std::size_t(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum[3] = {};
      bool plane = true;
      for (int j = 0; j < kSupersample; ++j)
        for (int i = 0; i < kSupersample; ++i) {
          const std::uint32_t t = big.at(x * kSupersample + i, y * kSupersample + j);
          sum[0] += float(gfx::RedOf(t)), sum[1] += float(gfx::GreenOf(t)), sum[2] += float(gfx::BlueOf(t));
          plane = plane && !IsClearColour(t);
        }
      for (int c = 0; c < 3; ++c) out.rgb[(std::size_t(y) * w + x) * 3 + c] = sum[c] / float(kSupersample * kSupersample);
      out.mask[std::size_t(y) * w + x] = plane;
    }
  return out;
}

// Mean absolute difference per channel over the pixels that are plane in both, in 1/255.
double MeanDifference(const FloatImage& a, const FloatImage& b) {
  double sum = 0;
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.plane(x, y) || !b.plane(x, y)) continue;
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (std::size_t(y) * a.width + x) * 3 + c;
        sum += std::fabs(a.rgb[i] - b.rgb[i]);
      }
      ++n;
    }
  return n ? sum / (3.0 * double(n)) : 0.0;
}

// The ground truth of a mode: its own texture read at level 0 only (a bias of -16), at 4 x 4.
constexpr float kLevelZeroOnly = -16.0f;

// The default view turned by half a pixel: the look-at point moved sideways so that the line of
// sight turns by half the angle one pixel spans.
PlaneView HalfPixelTurn(PlaneView view) {
  const glm::vec3 sight = view.lookAt - view.eye;
  const float distance = std::sqrt(sight.x * sight.x + sight.y * sight.y + sight.z * sight.z);
  const float shift = distance * std::tan(0.5f * 2.0f * std::tan(0.7853982f / 2.0f) / float(kHeight));
  view.lookAt.x += shift;
  return view;
}

// Where a pixel centre of the straight-down view meets the plane, as a cell column: the plane's
// u runs with -x (u = (x + 1) / 2) and the camera looks down the y axis, so screen columns map
// to u linearly. Found from the frame's own matrices.
struct CellColumns {
  glm::mat4 inverse;  // clip to world (row vectors)
  int n;
  int At(int px, int py) const {
    const float x = (float(px) + 0.5f) / float(kWidth) * 2.0f - 1.0f;
    const float y = 1.0f - (float(py) + 0.5f) / float(kHeight) * 2.0f;
    glm::vec4 nearPoint = glm::vec4(x, y, 0.0f, 1.0f) * inverse, farPoint = glm::vec4(x, y, 1.0f, 1.0f) * inverse;
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const float t = nearPoint.y / (nearPoint.y - farPoint.y);
    const float worldX = nearPoint.x + t * (farPoint.x - nearPoint.x);
    return int(std::floor((worldX + 1.0f) * 0.5f * float(n)));
  }
};

// Mean step between horizontal neighbours that lie in different cells, and in the same cell, in 1/255.
void BorderAndInsideSteps(const FloatImage& f, const CellColumns& cells, double* border, double* inside) {
  double sums[2] = {}, counts[2] = {};
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x + 1 < f.width; ++x) {
      if (!f.plane(x, y) || !f.plane(x + 1, y)) continue;
      const int across = cells.At(x, y) != cells.At(x + 1, y) ? 0 : 1;
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (std::size_t(y) * f.width + x) * 3 + c;
        sums[across] += std::fabs(f.rgb[i] - f.rgb[i + 3]) / 3.0;
      }
      counts[across] += 1;
    }
  *border = counts[0] ? sums[0] / counts[0] : 0.0;
  *inside = counts[1] ? sums[1] / counts[1] : 0.0;
}

struct Figures {
  double error[2], shimmer, truthShimmer, border[2], inside[2], truthBorder[2], truthInside[2];
};

// Every figure of one mode on the current tile set: error in the default and the zoomed-out view,
// shimmer (and the truth's) in the default view, steps straight down near (N = 4) and far (N = 32).
Figures Measure(TextureMode mode, gfx::Device& small, gfx::Device& big) {
  const PlaneView defaultView;
  PlaneView zoomedOut;
  zoomedOut.name = "zoomed out 10 notches";
  zoomedOut.wheelNotches = -10;
  const PlaneView downs[2] = {{"straight down, N = 4", 4, {0.0f, 1.2f, -1e-3f}, {0, 0, 0}, 0},
                              {"straight down, N = 32", 32, {0.0f, 3.0f, -1e-3f}, {0, 0, 0}, 0}};
  Figures f{};
  const PlaneView views[2] = {defaultView, zoomedOut};
  for (int v = 0; v < 2; ++v) {
    const FloatImage frame = FromImage(RenderPlane(small, views[v], mode));
    const FloatImage truth = BoxFilter(RenderPlane(big, views[v], mode, kLevelZeroOnly));
    f.error[v] = MeanDifference(frame, truth);
    if (v == 0) {
      const FloatImage turned = FromImage(RenderPlane(small, HalfPixelTurn(defaultView), mode));
      const FloatImage truthTurned = BoxFilter(RenderPlane(big, HalfPixelTurn(defaultView), mode, kLevelZeroOnly));
      f.shimmer = MeanDifference(frame, turned);
      f.truthShimmer = MeanDifference(truth, truthTurned);
    }
  }
  for (int d = 0; d < 2; ++d) {
    const gfx::Image frame = RenderPlane(small, downs[d], mode);
    // The matrices of that frame, as RenderPlane left the camera.
    const glm::mat4 wvp = g_ViewCamera.World() * g_ViewCamera.View() * g_ViewCamera.Proj();
    const CellColumns cells{glm::inverse(wvp), int(downs[d].tileGridSize)};
    BorderAndInsideSteps(FromImage(frame), cells, &f.border[d], &f.inside[d]);
    BorderAndInsideSteps(BoxFilter(RenderPlane(big, downs[d], mode, kLevelZeroOnly)), cells, &f.truthBorder[d],
                         &f.truthInside[d]);
  }
  return f;
}

// The committed tile set in every mode, then sets that tilegen makes from two other examples
// (grass, wood) in the two modes the targets compare. Prints the table of figures.
TEST(TextureModeQuality, FilteredModeIsCloseToTheGroundTruthAndSteady) {
  std::unique_ptr<gfx::Device> small = MakeReferenceDevice(kWidth, kHeight, 0);
  std::unique_ptr<gfx::Device> big = MakeReferenceDevice(kWidth * kSupersample, kHeight * kSupersample, 0);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  const std::filesystem::path folder = MakeTestFolder("wt_mode_quality");
  struct TileSet {
    const char* name;
    const char* example;  // null: the committed set
  } sets[] = {{"stones (media/wang.bmp)", nullptr}, {"grass", "grass.png"}, {"wood", "wood.jpg"}};
  const std::string savedPath = g_TileSetPath;
  for (const TileSet& set : sets) {
    g_TileSetPath.clear();
    if (set.example) {
      // Sets of 64-texel tiles, as the committed one, whatever size tilegen would choose.
      g_TileSetPath = (folder / (std::string(set.name) + ".bmp")).string();
      const std::string command = "'" WANGTILES_BINARY_DIR "/tools/tilegen/tilegen' --size 256 --example '" WANGTILES_SOURCE_DIR
                                  "/tests/fixtures/textures/" + std::string(set.example) + "' -o '" + g_TileSetPath +
                                  "' > /dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::printf("\ntile set: %s\n", set.name);
    std::printf("%-10s %8s %8s %8s %8s   %-28s %-28s\n", "mode", "error", "error", "shimmer", "shimmer",
                "straight down, N = 4:", "straight down, N = 32:");
    std::printf("%-10s %8s %8s %8s %8s   %-28s %-28s\n", "", "default", "zoomed", "", "(truth)",
                "border / inside (truth)", "border / inside (truth)");
    Figures figures[kTextureModeCount];
    const int modes = set.example ? 2 : kTextureModeCount;
    for (int m = 0; m < modes; ++m) {
      const TextureMode mode = static_cast<TextureMode>(m);
      const Figures& f = figures[m] = Measure(mode, *small, *big);
      std::printf("%-10s %8.2f %8.2f %8.2f %8.2f   %5.2f / %5.2f (%5.2f / %5.2f)   %5.2f / %5.2f (%5.2f / %5.2f)\n",
                  TextureModeName(mode), f.error[0], f.error[1], f.shimmer, f.truthShimmer, f.border[0], f.inside[0],
                  f.truthBorder[0], f.truthInside[0], f.border[1], f.inside[1], f.truthBorder[1], f.truthInside[1]);
    }
    const Figures& exact = figures[int(TextureMode::Exact)];
    const Figures& filtered = figures[int(TextureMode::Filtered)];
    EXPECT_LE(filtered.error[0], exact.error[0] / 3.0) << set.name << ", default view";
    EXPECT_LE(filtered.error[1], exact.error[1] / 3.0) << set.name << ", zoomed out";
    EXPECT_LE(filtered.shimmer, exact.shimmer / 5.0) << set.name;
    // Straight down, the step across cell borders against the step inside cells is hardly larger
    // than in the truth: a tile set's own edges may differ from its insides (wood's do, by a
    // fifth), the filtering must add little. (Tiles share only their edge line, so a coarse
    // level's texels on a tile's edge also hold some of the inside of the tile beside it in the
    // set, which the plane's neighbour need not be: that adds up to a tenth close up and a sixth
    // from afar.) On the committed set, seen from afar, the step across borders is at most a
    // fifth above the step inside cells.
    for (int d = 0; d < 2; ++d) {
      EXPECT_LE(filtered.border[d] / filtered.inside[d],
                filtered.truthBorder[d] / filtered.truthInside[d] + (d ? 0.17 : 0.1))
          << set.name << (d ? ", N = 32" : ", N = 4");
    }
    EXPECT_LT(filtered.border[0] / filtered.inside[0], exact.border[0] / exact.inside[0]) << set.name << ", N = 4";
    if (!set.example) {
      EXPECT_LE(filtered.border[1], 1.2 * filtered.inside[1]) << set.name << ", N = 32";
    }
  }
  std::printf("(mean absolute differences per channel over plane pixels, in 1/255; the truth of each mode is the\n"
              " same view at %d x %d the resolution, box-filtered, its texture read at level 0 only)\n",
              kSupersample, kSupersample);
  g_TileSetPath = savedPath;
  std::filesystem::remove_all(folder);
  small.reset();
  big.reset();
}

// Tiles whose side is not a power of two (120 and 168 texels, as the chooser gives 512-pixel
// examples): every mode draws them as close to its own truth as point reads of level 0 at least,
// the filtered mode's coarse levels keep the tiles apart as far as whole texels allow (the step
// across cell borders from afar stays near the truth's), and the OpenGL device draws every mode
// as the reference device does, near and far.
TEST(TextureModeQuality, TilesOfAnySizeDrawInEveryModeOnBothDevices) {
  std::unique_ptr<gfx::Device> small = MakeReferenceDevice(kWidth, kHeight, 0);
  std::unique_ptr<gfx::Device> big = MakeReferenceDevice(kWidth * kSupersample, kHeight * kSupersample, 0);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  OpenGlDevice gl(kWidth, kHeight);
  const std::filesystem::path folder = MakeTestFolder("wt_tile_sizes");
  const std::string savedPath = g_TileSetPath;
  for (int side : {480, 672}) {
    SCOPED_TRACE(side);
    g_TileSetPath = (folder / ("set" + std::to_string(side) + ".bmp")).string();
    const std::string command = "'" WANGTILES_BINARY_DIR "/tools/tilegen/tilegen' --size " + std::to_string(side) +
                                " --example '" WANGTILES_SOURCE_DIR "/tests/fixtures/textures/stone_wall.png' -o '" +
                                g_TileSetPath + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Figures figures[kTextureModeCount];
    for (int m = 0; m < kTextureModeCount; ++m) {
      const TextureMode mode = static_cast<TextureMode>(m);
      const Figures& f = figures[m] = Measure(mode, *small, *big);
      std::printf("tiles of %d: %-10s error %5.2f default, %5.2f zoomed out; straight down, N = 32: border / inside "
                  "%5.2f / %5.2f (truth %5.2f / %5.2f)\n",
                  side / 4, TextureModeName(mode), f.error[0], f.error[1], f.border[1], f.inside[1], f.truthBorder[1],
                  f.truthInside[1]);
    }
    const Figures& exact = figures[int(TextureMode::Exact)];
    for (int m = 1; m < kTextureModeCount; ++m) {
      EXPECT_LE(figures[m].error[0], exact.error[0]) << TextureModeName(TextureMode(m));
      EXPECT_LE(figures[m].error[1], exact.error[1]) << TextureModeName(TextureMode(m));
    }
    const Figures& filtered = figures[int(TextureMode::Filtered)];
    EXPECT_LE(filtered.error[1], exact.error[1] / 3.0);
    for (int d = 0; d < 2; ++d)
      EXPECT_LE(filtered.border[d] / filtered.inside[d], filtered.truthBorder[d] / filtered.truthInside[d] + 0.17)
          << (d ? "N = 32" : "N = 4");
    if (!gl.HasDisplay()) continue;  // the agreement needs a display (run under xvfb-run)
    ASSERT_NE(gl.device, nullptr);
    PlaneView zoomedOut;
    zoomedOut.name = "zoomed out 10 notches";
    zoomedOut.wheelNotches = -10;
    const PlaneView views[] = {PlaneView{}, {"N = 2, near", 2, {0.0f, 1.2f, -1.2f}, {0, 0, 0}, 0}, zoomedOut};
    for (int m = 0; m < kTextureModeCount; ++m)
      for (const PlaneView& view : views) {
        const TextureMode mode = static_cast<TextureMode>(m);
        const gfx::Image a = RenderPlane(*gl.device, view, mode), b = RenderPlane(*small, view, mode);
        ASSERT_EQ(a.texels.size(), b.texels.size());
        const FrameAgreement agreement = CompareFrames(a, b);
        EXPECT_GT(agreement.plane, view.wheelNotches < 0 ? 5000 : 50000) << view.name;
        EXPECT_GE(agreement.Share4(), 99.5) << TextureModeName(mode) << ", " << view.name;
      }
  }
  g_TileSetPath = savedPath;
  std::filesystem::remove_all(folder);
}

}  // namespace
