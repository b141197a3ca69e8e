// The Wang tile lookup with filtering: the same choice of tile as wang.frag, read from the tile
// set with a wrapped mip chain (s0, trilinear, wrap) at the gradients of the continuous plane
// coordinate, so no level jumps at cell borders. pc[0].x = N, pc[1].x = 1/N, pc[2].x = lod bias.
#version 330 core
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[3];
uniform sampler2D s0;
uniform sampler2D s1;

void main() {
  float texSize = pc[0].x;
  float invTexSize = pc[1].x;

  vec4 east = texture(s1, vTexCoord + vec2(invTexSize, 0.0));
  vec4 centre = texture(s1, vTexCoord);
  vec4 south = texture(s1, vTexCoord + vec2(0.0, invTexSize));

  vec2 inTile = 0.25 * fract(vTexCoord * texSize);

  bool eastOne = east.r - 0.5 >= 0.0;
  float westZero = eastOne ? 0.25 : 0.0;
  float westOne = eastOne ? 0.5 : 0.75;
  float column = (centre.r - 0.5 >= 0.0) ? westOne : westZero;

  bool northOne = centre.g - 0.5 >= 0.0;
  float southOne = northOne ? 0.25 : 0.0;
  float southZero = northOne ? 0.5 : 0.75;
  float row = (south.g - 0.5 >= 0.0) ? southOne : southZero;

  // One tile of the set spans N / 4 of the plane's coordinate per unit.
  float scale = 0.25 * texSize;
  fragColor = FilteredRead(s0, inTile + vec2(column, row), dFdx(vTexCoord) * scale, dFdy(vTexCoord) * scale, pc[2].x);
}
