// Hex-tiling by example of the tile set (its wrapped chain, trilinear, wrap; one tile a
// cell): the plane is cut into a triangle grid whose corners each shift the example by a random
// offset; a pixel blends the three reads of its triangle's corners with weights sharpened by the
// barycentric weight to the 7th power and by the reads' luminance, which keeps the example's
// contrast (Mikkelsen 2022, after Heitz and Neyret 2018). programs/hex.cpp is the same arithmetic
// on the CPU; its slots are tile_slots.table's.
#version 330 core
#include "filtered_read.glsl"
#include "triangle_grid.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  float scale = g_fInvTilesPerSide * g_fTexSize;  // one tile a cell
  vec2 st = vTexCoord * scale;
  vec2 ddx = dFdx(vTexCoord) * scale;
  vec2 ddy = dFdy(vTexCoord) * scale;
  GridTriangle t = TriangleAt(st);

  vec4 c1 = FilteredRead(FilteredWangSampler, st + CornerOffset(t.v1), ddx, ddy, g_fLodBias);
  vec4 c2 = FilteredRead(FilteredWangSampler, st + CornerOffset(t.v2), ddx, ddy, g_fLodBias);
  vec4 c3 = FilteredRead(FilteredWangSampler, st + CornerOffset(t.v3), ddx, ddy, g_fLodBias);

  // Weights: barycentric to the 7th power, times the read's luminance eased towards 1.
  vec3 luminance = vec3(dot(c1.rgb, vec3(0.299, 0.587, 0.114)), dot(c2.rgb, vec3(0.299, 0.587, 0.114)),
                        dot(c3.rgb, vec3(0.299, 0.587, 0.114)));
  vec3 w = t.weights;
  vec3 w2 = w * w;
  vec3 weights = (0.4 + 0.6 * luminance) * (w2 * w2 * w2 * w);
  weights /= weights.x + weights.y + weights.z;
  fragColor = weights.x * c1 + weights.y * c2 + weights.z * c3;
}
