// Wang tile lookup: picks, per pixel, the tile of the tile set whose edge colours the random edge
// map prescribes for the pixel's cell, and reads it: the tile set through WangSampler (bilinear,
// clamp), the edge map through RandSampler (point, wrap), g_fTexSize = N (tile_slots.table).
#version 330 core
#include "wang_tile_choice.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  fragColor = textureLod(WangSampler, WangTileSetCoord(RandSampler, vTexCoord, g_fTexSize, g_fInvTexSize), 0.0);
}
