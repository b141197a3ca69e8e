// The triangle grid of hex and stochastic tiling, shared by their programs: the triangle over a
// texture coordinate (edges 1 / sqrt(3) of a texture's side long) with its corners and the
// point's barycentric weights, and a random offset per corner from an integer hash.
// TriangleAt and HexCornerOffset in filtered_lookup.h are the same arithmetic on the CPU.
vec2 CornerOffset(ivec2 corner) {
  uint h = uint(corner.x) * 0x8da6b343u ^ uint(corner.y) * 0xd8163841u;
  h = (h ^ (h >> 16)) * 0x7feb352du;
  h = (h ^ (h >> 15)) * 0x846ca68bu;
  h ^= h >> 16;
  return vec2(float(h & 0xffffu), float(h >> 16)) * (1.0 / 65536.0);
}

struct GridTriangle {
  ivec2 v1, v2, v3;
  vec3 weights;
};

GridTriangle TriangleAt(vec2 st) {
  // Skew st so that the grid's triangles become half unit squares.
  vec2 grid = st * 3.4641016;  // 2 sqrt(3)
  vec2 skewed = vec2(grid.x - 0.57735027 * grid.y, 1.15470054 * grid.y);
  ivec2 base = ivec2(floor(skewed));
  vec2 f = fract(skewed);
  float z = 1.0 - f.x - f.y;
  float upper = z < 0.0 ? 1.0 : 0.0;
  float sign = 2.0 * upper - 1.0;
  int s = int(upper);
  GridTriangle t;
  t.v1 = base + ivec2(s, s);
  t.v2 = base + ivec2(s, 1 - s);
  t.v3 = base + ivec2(1 - s, s);
  t.weights = vec3(-z * sign, upper - f.y * sign, upper - f.x * sign);
  return t;
}
