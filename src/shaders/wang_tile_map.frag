// The exact lookup of a corner or three-colour set: the tile that the tile map names for the
// pixel's cell, read from the tile set through WangSampler (bilinear, clamp); the tile map through
// RandSampler (point, wrap), g_fTexSize = N, g_fInvTilesPerSide = 1 / the set's tiles a side.
#version 330 core
#include "tile_map_choice.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  fragColor = textureLod(WangSampler, TileMapTileSetCoord(RandSampler, vTexCoord, g_fTexSize, g_fInvTilesPerSide), 0.0);
}
