// The Wang tile lookup with filtering: the same choice of tile as wang.frag, read from the tile
// set with a wrapped mip chain (trilinear, wrap) at the gradients of the continuous plane
// coordinate, so no level jumps at cell borders.
#version 330 core
#include "wang_tile_choice.glsl"
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  // One tile of the set spans N / 4 of the plane's coordinate per unit.
  float scale = 0.25 * g_fTexSize;
  fragColor = FilteredRead(FilteredWangSampler, WangTileSetCoord(RandSampler, vTexCoord, g_fTexSize, g_fInvTexSize),
                           dFdx(vTexCoord) * scale, dFdy(vTexCoord) * scale, g_fLodBias);
}
