// Where the stones of the procedural tile set lie: centres shared by all corners, by all edges of one
// colour, or one tile's own, placed so that near a border only centres both tiles know shape the
// picture. Relies on std::mt19937 for reproducible placement; it draws nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tilegen {

struct StoneLayoutParams {
  float tile = 64;       // the tile's side in texels
  float spacing = 16;    // the typical distance between neighbouring stone centres
  float reach = 6.5f;    // a centre farther than the nearest one plus this never changes the picture
  float margin = 3;      // half-width of the strip along a border in which both tiles must agree
  float band = 10;       // how far from its edge an edge's centre may lie
  std::uint32_t seed = 1;
};

// One stone centre as a tile sees it, in the tile's coordinates (0..tile; those of stones
// across an edge lie outside). `id` names the stone: equal ids are the same stone's look.
struct StoneCentre {
  float x = 0, y = 0;
  std::uint32_t id = 0;
};

// The zones' centres. Edge centres are kept relative to the edge's start: for a west-east edge
// (a vertical line) x across it and y along it, for a north-south edge x along and y across.
struct StoneLayout {
  float tile = 64;
  std::vector<StoneCentre> corner;            // around the point (0, 0)
  std::vector<StoneCentre> westEast[2];       // by colour
  std::vector<StoneCentre> northSouth[2];     // by colour
  std::vector<StoneCentre> inside[16];        // by tile, column + 4 * row

  // Every centre that tile (c, r) knows, in its coordinates: the corner's at all four corners,
  // its four edges' and its own.
  std::vector<StoneCentre> TileCentres(int c, int r) const;
};

// Places the centres. Fails with `error` set only if the placement could not be made consistent
// (a fault of the parameters).
bool MakeStoneLayout(const StoneLayoutParams& params, StoneLayout* out, std::string* error);

}  // namespace tilegen
