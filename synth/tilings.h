// The kinds of tile set: 16 edge tiles of two colours (the default and the program's own kind),
// 16 corner tiles of two colours, and 81 edge tiles of three colours; each kind's packing in its
// image and the colours of each packed tile. The lookup, the synthesis and the checks place tiles
// by these tables only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "image/png_text.h"

namespace synth {

enum class Tiling { Edge, Corner, Edge3 };

// The names the command line and a set's file use: "edge", "corner", "edge3".
std::string_view TilingName(Tiling tiling);
std::optional<Tiling> TilingFromName(std::string_view name);

// A set's PNG file names its kind in a plain text entry of this keyword, its text the kind's name;
// a file without one holds an edge set of two colours.
inline constexpr char kTilingKeyword[] = "wangtiles:tiling";
gfx::PngText TilingText(Tiling tiling);
// The kind that a file's text entries name: edge without the entry. Nothing, with the reason in
// `error`, when the entry names no kind (or the file names two).
std::optional<Tiling> TilingOfFile(const std::vector<gfx::PngText>& texts, std::string* error);
// What is wrong with a `width` x `height` picture as a packed set of `tiling`: sides that do not
// divide into its grid of tiles (4 x 4, 9 x 9). Empty when nothing is; the two-colour edge set,
// which the loader has always taken at any size, is never refused.
std::string TilingSizeProblem(Tiling tiling, int width, int height);

// Tiles per side of the packed image (4, 4, 9) and colours per edge or corner (2, 2, 3).
constexpr int TilesPerSide(Tiling tiling) { return tiling == Tiling::Edge3 ? 9 : 4; }
constexpr int ColourCount(Tiling tiling) { return tiling == Tiling::Edge3 ? 3 : 2; }

// Edge kinds. Column c holds the west colour cycle[c] and the east colour cycle[(c + 1) % n]; row r
// the north colour cycle[r] and the south colour cycle[(r + 1) % n]. Each cycle holds every ordered
// pair of colours once (a de Bruijn cycle), so every tile appears once and the packed image is
// itself a valid tiling, wrapped: a filtered read across packed neighbours stays continuous.
// The two-colour cycles are those of kTileColumn / kTileRow (synth/tile_layout.h).
inline constexpr int kEdgeColumnCycle[4] = {0, 0, 1, 1};
inline constexpr int kEdgeRowCycle[4] = {0, 1, 1, 0};
inline constexpr int kEdge3Cycle[9] = {0, 0, 1, 1, 2, 2, 0, 2, 1};

// Corner tiles. The packed image is a 4 x 4 torus of corner colours: tile (column c, row r) has
// north-west kCornerTorus[r][c], north-east kCornerTorus[r][c + 1], south-west kCornerTorus[r + 1][c]
// and south-east kCornerTorus[r + 1][c + 1], indices wrapping at 4. Its 16 windows of 2 x 2 are all
// different, so every tile appears once and the packed image is itself a valid corner tiling.
inline constexpr int kCornerTorus[4][4] = {{0, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}};

struct TileCorners {
  int nw = 0, ne = 0, sw = 0, se = 0;
};
constexpr TileCorners CornersOfTile(int column, int row) {
  return {kCornerTorus[row][column], kCornerTorus[row][(column + 1) % 4], kCornerTorus[(row + 1) % 4][column],
          kCornerTorus[(row + 1) % 4][(column + 1) % 4]};
}

struct TilePlace {
  int column = 0, row = 0;
};
// The packed tile with the given corner colours (each 0 or 1).
constexpr TilePlace CornerTile(int nw, int ne, int sw, int se) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const TileCorners t = CornersOfTile(c, r);
      if (t.nw == nw && t.ne == ne && t.sw == sw && t.se == se) return {c, r};
    }
  return {};
}

// Edge colours of packed tile (column, row) of an edge kind.
struct TileEdges {
  int west = 0, east = 0, north = 0, south = 0;
};
constexpr TileEdges EdgesOfTile(Tiling tiling, int column, int row) {
  if (tiling == Tiling::Edge3)
    return {kEdge3Cycle[column], kEdge3Cycle[(column + 1) % 9], kEdge3Cycle[row], kEdge3Cycle[(row + 1) % 9]};
  return {kEdgeColumnCycle[column], kEdgeColumnCycle[(column + 1) % 4], kEdgeRowCycle[row],
          kEdgeRowCycle[(row + 1) % 4]};
}
// The packed tile of an edge kind with the given edge colours.
constexpr TilePlace EdgeTile(Tiling tiling, int west, int east, int north, int south) {
  const int n = TilesPerSide(tiling);
  TilePlace p;
  for (int i = 0; i < n; ++i) {
    const TileEdges e = EdgesOfTile(tiling, i, i);
    if (e.west == west && e.east == east) p.column = i;
    if (e.north == north && e.south == south) p.row = i;
  }
  return p;
}

}  // namespace synth
