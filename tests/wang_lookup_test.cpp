// Tests of the CPU Wang tile lookup: edge colours, tile tables, the tile-set coordinate and the
// full pixel over small hand-made edge maps. Relies on gfx::CpuSampler through the lookup's samplers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include "synth/wang_lookup.h"

namespace {

// An n x n edge map with every texel red `red`, green `green`.
gfx::Image UniformMap(int n, unsigned red, unsigned green) {
  return gfx::Image(n, n, gfx::PackArgb(0, red, green, 0));
}

void SetTexel(gfx::Image& map, int x, int y, unsigned red, unsigned green) {
  map.at(x, y) = gfx::PackArgb(0, red, green, 0);
}

TEST(WangLookup, EdgeColourThreshold) {
  EXPECT_EQ(EdgeColourOfByte(0), 0);
  EXPECT_EQ(EdgeColourOfByte(127), 0);
  EXPECT_EQ(EdgeColourOfByte(128), 1);
  EXPECT_EQ(EdgeColourOfByte(255), 1);
  EXPECT_EQ(EdgeColour(0.5f), 1);
  EXPECT_EQ(EdgeColour(std::nextafter(0.5f, 0.0f)), 0);
}

// The tables agree with the tile set's layout: column c has west a[c], east a[c+1]; row r has
// north b[r], south b[r+1], with a = (0, 0, 1, 1) and b = (0, 1, 1, 0).
TEST(WangLookup, TablesMatchTheLayout) {
  const int a[4] = {0, 0, 1, 1}, b[4] = {0, 1, 1, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(kTileColumn[a[c]][a[(c + 1) % 4]], c);
    EXPECT_EQ(kColumnWest[c], a[c]);
    EXPECT_EQ(kColumnEast[c], a[(c + 1) % 4]);
  }
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(kTileRow[b[r]][b[(r + 1) % 4]], r);
    EXPECT_EQ(kRowNorth[r], b[r]);
    EXPECT_EQ(kRowSouth[r], b[(r + 1) % 4]);
  }
}

struct CoordCase {
  const char* name;
  int n;
  std::vector<std::array<unsigned, 4>> texels;  // x, y, red, green over a map of (0, 0) bytes
  float u, v;
  int column, row;
  float uT, vT;
};

TEST(WangLookup, TileCoordinates) {
  const CoordCase cases[] = {
      // Cell (9, 22) at fx 0.75, fy 0.375: west 1, east 0, north 0, south 1.
      {"worked example", 32, {{9, 22, 200, 60}, {10, 22, 90, 0}, {9, 23, 0, 180}},
       0.3046875f, 0.69921875f, 3, 0, 0.9375f, 0.09375f},
      {"N=1 both low", 1, {{0, 0, 10, 20}}, 0.25f, 0.5f, 0, 3, 0.0625f, 0.875f},
      {"N=1 red high", 1, {{0, 0, 128, 127}}, 0.25f, 0.5f, 2, 3, 0.5625f, 0.875f},
      {"N=1 green high", 1, {{0, 0, 127, 128}}, 0.25f, 0.5f, 0, 1, 0.0625f, 0.375f},
      {"N=1 both high", 1, {{0, 0, 255, 255}}, 0.25f, 0.5f, 2, 1, 0.5625f, 0.375f},
      // Last column: the east colour comes from texel (0, j); last row: south from (i, 0).
      {"wrap east", 4, {{0, 1, 200, 0}}, 0.875f, 0.375f, 1, 3, 0.375f, 0.875f},
      {"wrap south", 4, {{2, 0, 0, 200}}, 0.625f, 0.875f, 0, 0, 0.125f, 0.125f},
      {"wrap both", 4, {{3, 3, 128, 128}, {0, 3, 0, 0}, {3, 0, 0, 0}}, 0.99f, 0.99f, 3, 2, 0.99f, 0.74f},
      // A whole u * N belongs to the cell on its right: fx = 0 at the tile's left border.
      {"cell border", 4, {{2, 0, 200, 0}}, 0.5f, 0.125f, 3, 3, 0.75f, 0.875f},
  };
  for (const CoordCase& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Image map = UniformMap(c.n, 0, 0);
    for (const auto& t : c.texels) SetTexel(map, int(t[0]), int(t[1]), t[2], t[3]);
    const WangTileCoord t = ComputeWangTileCoord(c.u, c.v, float(c.n), 1.0f / float(c.n), EdgeMapSampler(map));
    EXPECT_EQ(t.column, c.column);
    EXPECT_EQ(t.row, c.row);
    EXPECT_NEAR(t.u, c.uT, 1e-6f);
    EXPECT_NEAR(t.v, c.vT, 1e-6f);
  }
}

// Every cell shows tile (2, 3) when all reds are high and all greens low, whatever N.
TEST(WangLookup, UniformMapRepeatsOneTile) {
  for (int n : {1, 3, 32}) {
    gfx::Image map = UniformMap(n, 200, 10);
    for (float u : {0.01f, 0.37f, 0.99f})
      for (float v : {0.02f, 0.5f, 0.98f}) {
        const WangTileCoord t = ComputeWangTileCoord(u, v, float(n), 1.0f / float(n), EdgeMapSampler(map));
        EXPECT_EQ(t.column, 2) << n << " " << u << " " << v;
        EXPECT_EQ(t.row, 3) << n << " " << u << " " << v;
      }
  }
}

// The pixel reads the tile set bilinearly with clamping at the chosen coordinate.
TEST(WangLookup, PixelReadsTheChosenTile) {
  // A 4 x 4 tile set of one texel per tile: tile (c, r) has red 16c + 4r, alpha 200.
  gfx::Image tiles(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) tiles.at(c, r) = gfx::PackArgb(200, unsigned(16 * c + 4 * r), 0, 0);
  gfx::Image map = UniformMap(1, 255, 255);  // tile (2, 1)
  // At the cell's centre the read hits tile (2, 1)'s texel centre exactly.
  glm::vec4 colour = WangPixel(0.5f, 0.5f, 1.0f, 1.0f, EdgeMapSampler(map), TileSetSampler(tiles));
  EXPECT_NEAR(colour.x * 255.0f, 36.0f, 1e-3f);
  EXPECT_NEAR(colour.w * 255.0f, 200.0f, 1e-3f);
  // At fx = 0 the read sits on the tile's left border: half of it from tile (1, 1).
  colour = WangPixel(0.0f, 0.5f, 1.0f, 1.0f, EdgeMapSampler(map), TileSetSampler(tiles));
  EXPECT_NEAR(colour.x * 255.0f, 0.5f * (36.0f + 20.0f), 1e-3f);
  // Tile column 0 at fx = 0: the clamp repeats the image's first column.
  gfx::Image low = UniformMap(1, 0, 255);  // tile (0, 1)
  colour = WangPixel(0.0f, 0.5f, 1.0f, 1.0f, EdgeMapSampler(low), TileSetSampler(tiles));
  EXPECT_NEAR(colour.x * 255.0f, 4.0f, 1e-3f);
}

TEST(WangLookup, SynthesizedTextureOfOneTile) {
  gfx::Image tiles(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tiles.at(x, y) = gfx::PackArgb(255, unsigned(x * 30), unsigned(y * 30), 7);
  // N = 1, red and green high: tile (2, 1) = texels x 4..5, y 2..3, stretched over 2 x 2 pixels.
  const gfx::Image out = SynthesizeWangTexture(UniformMap(1, 255, 255), tiles, 2, 2);
  ASSERT_EQ(out.width, 2);
  EXPECT_EQ(out.at(0, 0), tiles.at(4, 2));
  EXPECT_EQ(out.at(1, 1), tiles.at(5, 3));
  EXPECT_TRUE(SynthesizeWangTexture(gfx::Image(), tiles, 2, 2).empty());
}

}  // namespace
