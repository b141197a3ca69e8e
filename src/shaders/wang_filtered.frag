// The Wang tile lookup with filtering: the same choice of tile as wang.frag, read from the tile
// set with a wrapped mip chain (s0, trilinear, wrap) at the gradients of the continuous plane
// coordinate, so no level jumps at cell borders. pc[0].x = N, pc[1].x = 1/N, pc[2].x = lod bias.
#version 330 core
#include "wang_tile_choice.glsl"
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[3];
uniform sampler2D s0;
uniform sampler2D s1;

void main() {
  float texSize = pc[0].x;
  // One tile of the set spans N / 4 of the plane's coordinate per unit.
  float scale = 0.25 * texSize;
  fragColor = FilteredRead(s0, WangTileSetCoord(s1, vTexCoord, texSize, pc[1].x), dFdx(vTexCoord) * scale,
                           dFdy(vTexCoord) * scale, pc[2].x);
}
