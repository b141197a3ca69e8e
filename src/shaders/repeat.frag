// Plain repetition: the whole tile set as one repeating texture (its wrapped chain, trilinear,
// wrap), one tile a cell, with the same filtering as the filtered Wang lookup.
#version 330 core
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  float scale = g_fInvTilesPerSide * g_fTexSize;  // one tile a cell
  fragColor = FilteredRead(FilteredWangSampler, vTexCoord * scale, dFdx(vTexCoord) * scale, dFdy(vTexCoord) * scale,
                           g_fLodBias);
}
