// The layout of a 4 x 4 Wang tile set: which tile column and row hold which edge colours. The
// synthesis, the checks and the lookup all place tiles by these tables; nothing else is here.
#pragma once

// Tile column from the west and east colours, tile row from the north and south colours:
// kTileColumn[west][east], kTileRow[north][south].
inline constexpr int kTileColumn[2][2] = {{0, 1}, {3, 2}};
inline constexpr int kTileRow[2][2] = {{3, 0}, {2, 1}};

// Edge colours of tile column c and row r in the tile set (the inverse of the tables above).
inline constexpr int kColumnWest[4] = {0, 0, 1, 1};
inline constexpr int kColumnEast[4] = {0, 1, 1, 0};
inline constexpr int kRowNorth[4] = {0, 1, 1, 0};
inline constexpr int kRowSouth[4] = {1, 1, 0, 0};
