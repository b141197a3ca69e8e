// Wang tile lookup: picks, per pixel, the tile of the tile set whose edge colours the random edge
// map prescribes for the pixel's cell, and reads it. pc[0].x = N, pc[1].x = 1/N; s0 is the tile set
// (bilinear, clamp), s1 the edge map (point, wrap). Filtering and addressing are the device's.
#version 330 core
#include "wang_tile_choice.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[2];
uniform sampler2D s0;
uniform sampler2D s1;

void main() {
  fragColor = textureLod(s0, WangTileSetCoord(s1, vTexCoord, pc[0].x, pc[1].x), 0.0);
}
