// The filtered lookup of a corner or three-colour set: the tile map's choice of tile, as in
// wang_tile_map.frag, read from the tile set's wrapped mip chain (trilinear, wrap) at the
// gradients of the continuous plane coordinate, so no level jumps at cell borders.
#version 330 core
#include "tile_map_choice.glsl"
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  // One tile of the set spans N / (tiles a side) of the plane's coordinate per unit.
  float scale = g_fInvTilesPerSide * g_fTexSize;
  fragColor = FilteredRead(FilteredWangSampler, TileMapTileSetCoord(RandSampler, vTexCoord, g_fTexSize, g_fInvTilesPerSide),
                           dFdx(vTexCoord) * scale, dFdy(vTexCoord) * scale, g_fLodBias);
}
