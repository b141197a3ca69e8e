// Stochastic tiling with histogram-preserving blending (Deliot and Heitz 2019) of the tile set's
// Gaussian form (s0: its chain, trilinear, wrap; one tile a cell): three reads at the random
// offsets of the pixel's triangle corners, blended with the barycentric weights and moved back
// to the Gaussian's deviation, then read through the table of the read's level back to the set's
// own histogram (s1: one row a level, bilinear, clamp) and turned from the colour axes back to
// red, green and blue. StochasticPixel (filtered_lookup.h) is the same arithmetic on the CPU.
// pc[0].x = N, pc[2].x = lod bias, pc[3..5].xyz the axes times their ranges, pc[6].xyz the
// offset and pc[6].w the number of levels.
#version 330 core
#include "filtered_read.glsl"
#include "triangle_grid.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[7];
uniform sampler2D s0;
uniform sampler2D s1;

float TableEntry(float g, float width) { return (clamp(g, 0.0, 1.0) * (width - 1.0) + 0.5) / width; }

void main() {
  float scale = 0.25 * pc[0].x;
  vec2 st = vTexCoord * scale;
  vec2 ddx = dFdx(vTexCoord) * scale;
  vec2 ddy = dFdy(vTexCoord) * scale;
  GridTriangle t = TriangleAt(st);

  vec4 g1 = FilteredRead(s0, st + CornerOffset(t.v1), ddx, ddy, pc[2].x);
  vec4 g2 = FilteredRead(s0, st + CornerOffset(t.v2), ddx, ddy, pc[2].x);
  vec4 g3 = FilteredRead(s0, st + CornerOffset(t.v3), ddx, ddy, pc[2].x);

  // The variance-preserving blend: the reads are independent, so the sum's variance is that of
  // one read times the sum of the weights' squares.
  vec3 w = t.weights;
  vec3 mixed = w.x * g1.rgb + w.y * g2.rgb + w.z * g3.rgb;
  vec3 gaussian = (mixed - 0.5) / sqrt(w.x * w.x + w.y * w.y + w.z * w.z) + 0.5;

  // The table of the level whose texels spread as the reads' footprint does: the level they took,
  // and half a level more for each doubling of the probes averaged along it; rows blended.
  vec2 tableSize = vec2(textureSize(s1, 0));
  vec2 footprint = FilteredLodAndProbes(s0, ddx, ddy, pc[2].x);
  float row = min(max(footprint.x + 0.5 * log2(footprint.y), 0.0), pc[6].w - 1.0);
  float v = (row + 0.5) / tableSize.y;
  vec3 axes = vec3(texture(s1, vec2(TableEntry(gaussian.x, tableSize.x), v)).r,
                   texture(s1, vec2(TableEntry(gaussian.y, tableSize.x), v)).g,
                   texture(s1, vec2(TableEntry(gaussian.z, tableSize.x), v)).b);
  vec3 rgb = pc[3].xyz * axes.x + pc[4].xyz * axes.y + pc[5].xyz * axes.z + pc[6].xyz;
  fragColor = vec4(rgb, w.x * g1.a + w.y * g2.a + w.z * g3.a);
}
