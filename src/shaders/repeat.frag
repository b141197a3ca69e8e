// Plain repetition: tile (0, 3) of the set alone (s0, its own mip chain, trilinear, wrap),
// repeated N x N times over the plane with the same filtering as the filtered Wang lookup.
// pc[0].x = N, pc[2].x = lod bias.
#version 330 core
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[3];
uniform sampler2D s0;

void main() {
  float texSize = pc[0].x;
  fragColor = FilteredRead(s0, vTexCoord * texSize, dFdx(vTexCoord) * texSize, dFdy(vTexCoord) * texSize, pc[2].x);
}
