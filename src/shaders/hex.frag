// Hex-tiling by example of the tile set (s0: the set's wrapped chain, trilinear, wrap; one tile a
// cell): the plane is cut into a triangle grid whose corners each shift the example by a random
// offset; a pixel blends the three reads of its triangle's corners with weights sharpened by the
// barycentric weight to the 7th power and by the reads' luminance, which keeps the example's
// contrast (Mikkelsen 2022, after Heitz and Neyret 2018). HexPixel (filtered_lookup.h) is the same
// arithmetic on the CPU. pc[0].x = N, pc[2].x = lod bias.
#version 330 core
#include "filtered_read.glsl"
#include "triangle_grid.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[3];
uniform sampler2D s0;

void main() {
  float scale = 0.25 * pc[0].x;
  vec2 st = vTexCoord * scale;
  vec2 ddx = dFdx(vTexCoord) * scale;
  vec2 ddy = dFdy(vTexCoord) * scale;
  GridTriangle t = TriangleAt(st);

  vec4 c1 = FilteredRead(s0, st + CornerOffset(t.v1), ddx, ddy, pc[2].x);
  vec4 c2 = FilteredRead(s0, st + CornerOffset(t.v2), ddx, ddy, pc[2].x);
  vec4 c3 = FilteredRead(s0, st + CornerOffset(t.v3), ddx, ddy, pc[2].x);

  // Weights: barycentric to the 7th power, times the read's luminance eased towards 1.
  vec3 luminance = vec3(dot(c1.rgb, vec3(0.299, 0.587, 0.114)), dot(c2.rgb, vec3(0.299, 0.587, 0.114)),
                        dot(c3.rgb, vec3(0.299, 0.587, 0.114)));
  vec3 w = t.weights;
  vec3 w2 = w * w;
  vec3 weights = (0.4 + 0.6 * luminance) * (w2 * w2 * w2 * w);
  weights /= weights.x + weights.y + weights.z;
  fragColor = weights.x * c1 + weights.y * c2 + weights.z * c3;
}
