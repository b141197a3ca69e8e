// Stochastic tiling with histogram-preserving blending (Deliot and Heitz 2019) of the tile set's
// Gaussian form (GaussianSampler: its chain, trilinear, wrap; one tile a cell): three reads at the random
// offsets of the pixel's triangle corners, blended with the barycentric weights and moved back
// to the Gaussian's deviation, then read through the table of the read's level back to the set's
// own histogram (HistogramTableSampler: one row a level, bilinear, clamp) and turned from the
// colour axes back to red, green and blue (g_mStochasticColour: columns 0..2 the axes times their
// ranges, column 3 the offset and in .w the number of levels). programs/stochastic.cpp is the
// same arithmetic on the CPU; its slots are tile_slots.table's.
#version 330 core
#include "filtered_read.glsl"
#include "triangle_grid.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

float TableEntry(float g, float width) { return (clamp(g, 0.0, 1.0) * (width - 1.0) + 0.5) / width; }

void main() {
  float scale = g_fInvTilesPerSide * g_fTexSize;  // one tile a cell
  vec2 st = vTexCoord * scale;
  vec2 ddx = dFdx(vTexCoord) * scale;
  vec2 ddy = dFdy(vTexCoord) * scale;
  GridTriangle t = TriangleAt(st);

  vec4 g1 = FilteredRead(GaussianSampler, st + CornerOffset(t.v1), ddx, ddy, g_fLodBias);
  vec4 g2 = FilteredRead(GaussianSampler, st + CornerOffset(t.v2), ddx, ddy, g_fLodBias);
  vec4 g3 = FilteredRead(GaussianSampler, st + CornerOffset(t.v3), ddx, ddy, g_fLodBias);

  // The variance-preserving blend: the reads are independent, so the sum's variance is that of
  // one read times the sum of the weights' squares.
  vec3 w = t.weights;
  vec3 mixed = w.x * g1.rgb + w.y * g2.rgb + w.z * g3.rgb;
  vec3 gaussian = (mixed - 0.5) / sqrt(w.x * w.x + w.y * w.y + w.z * w.z) + 0.5;

  // The table of the level whose texels spread as the reads' footprint does: the level they took,
  // and half a level more for each doubling of the probes averaged along it; rows blended.
  vec2 tableSize = vec2(textureSize(HistogramTableSampler, 0));
  vec2 footprint = FilteredLodAndProbes(GaussianSampler, ddx, ddy, g_fLodBias);
  float row = min(max(footprint.x + 0.5 * log2(footprint.y), 0.0), g_mStochasticColour(3).w - 1.0);
  float v = (row + 0.5) / tableSize.y;
  vec3 axes = vec3(texture(HistogramTableSampler, vec2(TableEntry(gaussian.x, tableSize.x), v)).r,
                   texture(HistogramTableSampler, vec2(TableEntry(gaussian.y, tableSize.x), v)).g,
                   texture(HistogramTableSampler, vec2(TableEntry(gaussian.z, tableSize.x), v)).b);
  vec3 rgb = g_mStochasticColour(0).xyz * axes.x + g_mStochasticColour(1).xyz * axes.y +
             g_mStochasticColour(2).xyz * axes.z + g_mStochasticColour(3).xyz;
  fragColor = vec4(rgb, w.x * g1.a + w.y * g2.a + w.z * g3.a);
}
