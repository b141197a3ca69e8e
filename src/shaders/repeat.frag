// Plain repetition: the whole tile set as one repeating texture (s0, its wrapped chain,
// trilinear, wrap), one tile a cell, with the same filtering as the filtered Wang lookup.
// pc[0].x = N, pc[2].x = lod bias.
#version 330 core
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[3];
uniform sampler2D s0;

void main() {
  float scale = 0.25 * pc[0].x;
  fragColor = FilteredRead(s0, vTexCoord * scale, dFdx(vTexCoord) * scale, dFdy(vTexCoord) * scale, pc[2].x);
}
