// Hex-tiling by example of tile (0, 3) (s0: the tile alone, trilinear, wrap): the plane is cut
// into a triangle grid whose corners each shift the example by a random offset; a pixel blends
// the three reads of its triangle's corners with weights sharpened by the barycentric weight to
// the 7th power and by the reads' luminance, which keeps the example's contrast (Mikkelsen 2022,
// after Heitz and Neyret 2018). src/hex_tiling.h is the same arithmetic on the CPU.
// pc[0].x = N (example repeats per side), pc[2].x = lod bias.
#version 330 core
#include "filtered_read.glsl"

in vec2 vTexCoord;
out vec4 fragColor;

uniform vec4 pc[3];
uniform sampler2D s0;

// A random offset in [0, 1)^2 for a corner of the triangle grid, from an integer hash.
vec2 CornerOffset(ivec2 corner) {
  uint h = uint(corner.x) * 0x8da6b343u ^ uint(corner.y) * 0xd8163841u;
  h = (h ^ (h >> 16)) * 0x7feb352du;
  h = (h ^ (h >> 15)) * 0x846ca68bu;
  h ^= h >> 16;
  return vec2(float(h & 0xffffu), float(h >> 16)) * (1.0 / 65536.0);
}

void main() {
  float texSize = pc[0].x;
  vec2 st = vTexCoord * texSize;
  vec2 ddx = dFdx(vTexCoord) * texSize;
  vec2 ddy = dFdy(vTexCoord) * texSize;

  // The triangle grid: skew st so that the grid's triangles become half unit squares.
  vec2 grid = st * 3.4641016;  // 2 sqrt(3)
  vec2 skewed = vec2(grid.x - 0.57735027 * grid.y, 1.15470054 * grid.y);
  ivec2 base = ivec2(floor(skewed));
  vec2 f = fract(skewed);
  float z = 1.0 - f.x - f.y;
  float upper = z < 0.0 ? 1.0 : 0.0;
  float sign = 2.0 * upper - 1.0;
  vec3 w = vec3(-z * sign, upper - f.y * sign, upper - f.x * sign);
  int s = int(upper);
  ivec2 v1 = base + ivec2(s, s);
  ivec2 v2 = base + ivec2(s, 1 - s);
  ivec2 v3 = base + ivec2(1 - s, s);

  vec4 c1 = FilteredRead(s0, st + CornerOffset(v1), ddx, ddy, pc[2].x);
  vec4 c2 = FilteredRead(s0, st + CornerOffset(v2), ddx, ddy, pc[2].x);
  vec4 c3 = FilteredRead(s0, st + CornerOffset(v3), ddx, ddy, pc[2].x);

  // Weights: barycentric to the 7th power, times the read's luminance eased towards 1.
  vec3 luminance = vec3(dot(c1.rgb, vec3(0.299, 0.587, 0.114)), dot(c2.rgb, vec3(0.299, 0.587, 0.114)),
                        dot(c3.rgb, vec3(0.299, 0.587, 0.114)));
  vec3 w2 = w * w;
  vec3 weights = (0.4 + 0.6 * luminance) * (w2 * w2 * w2 * w);
  weights /= weights.x + weights.y + weights.z;
  fragColor = weights.x * c1 + weights.y * c2 + weights.z * c3;
}
