// Wang tile lookup: picks, per pixel, the tile of the tile set whose edge colours the random edge
// map prescribes for the pixel's cell, and reads it. pc[0].x = N, pc[1].x = 1/N; s0 is the tile set
// (bilinear, clamp), s1 the edge map (point, wrap). Filtering and addressing are the device's.
#version 330 core

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[2];
uniform sampler2D s0;
uniform sampler2D s1;

void main() {
  float texSize = pc[0].x;
  float invTexSize = pc[1].x;

  // Three independent reads: the east neighbour, the cell itself, the south neighbour.
  vec4 east = texture(s1, vTexCoord + vec2(invTexSize, 0.0));
  vec4 centre = texture(s1, vTexCoord);
  vec4 south = texture(s1, vTexCoord + vec2(0.0, invTexSize));

  // Position inside the cell, scaled to one tile of the 4 x 4 set.
  vec2 inTile = 0.25 * fract(vTexCoord * texSize);

  // Column: (west, east) = (0,0) 0, (0,1) 1, (1,1) 2, (1,0) 3.
  bool eastOne = east.r - 0.5 >= 0.0;
  float westZero = eastOne ? 0.25 : 0.0;
  float westOne = eastOne ? 0.5 : 0.75;
  float column = (centre.r - 0.5 >= 0.0) ? westOne : westZero;

  // Row: (north, south) = (0,1) 0, (1,1) 1, (1,0) 2, (0,0) 3.
  bool northOne = centre.g - 0.5 >= 0.0;
  float southOne = northOne ? 0.25 : 0.0;
  float southZero = northOne ? 0.5 : 0.75;
  float row = (south.g - 0.5 >= 0.0) ? southOne : southZero;

  fragColor = textureLod(s0, inTile + vec2(column, row), 0.0);
}
