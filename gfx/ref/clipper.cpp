// Sutherland-Hodgman clipping in clip space. A vertex counts as inside a plane when its signed
// distance is >= 0, so a NaN position is outside everything and its triangle disappears.
// New vertices are always computed from the inside end towards the outside end of an edge, so
// two triangles sharing an edge get bit-identical cut points (no cracks along the cut).
#include "gfx/ref/clipper.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace gfx {
namespace {

constexpr int kPlaneCount = 6;

// Signed distance of a clip-space position from plane `plane`: >= 0 is inside.
float PlaneDistance(const glm::vec4& p, int plane) {
  switch (plane) {
    case 0: return p.z;        // near: z >= 0
    case 1: return p.w - p.z;  // far: z <= w
    case 2: return p.w + p.x;  // left
    case 3: return p.w - p.x;  // right
    case 4: return p.w + p.y;  // bottom
    default: return p.w - p.y; // top
  }
}

bool Inside(float distance) { return distance >= 0.0f; }

// The point of segment (from, to) on the plane, given their distances.
CpuVertexOut Intersect(const CpuVertexOut& from, const CpuVertexOut& to, float dFrom, float dTo, int varyingCount) {
  float t = dFrom / (dFrom - dTo);
  CpuVertexOut out;
  out.position = from.position + (to.position - from.position) * t;
  for (int i = 0; i < varyingCount; ++i) out.varyings[i] = from.varyings[i] + (to.varyings[i] - from.varyings[i]) * t;
  return out;
}

// Bit mask of the planes a position lies outside of.
unsigned Outcode(const glm::vec4& p) {
  unsigned code = 0;
  for (int plane = 0; plane < kPlaneCount; ++plane)
    if (!Inside(PlaneDistance(p, plane))) code |= 1u << plane;
  return code;
}

}  // namespace

void ClipTriangle(const CpuVertexOut& a, const CpuVertexOut& b, const CpuVertexOut& c, int varyingCount,
                  ClippedPolygon* out) {
  out->count = 0;
  // A position with an infinity or NaN has no place on the screen: drop the triangle.
  for (const CpuVertexOut* v : {&a, &b, &c})
    if (!std::isfinite(v->position.x + v->position.y + v->position.z + v->position.w)) return;
  unsigned codeA = Outcode(a.position), codeB = Outcode(b.position), codeC = Outcode(c.position);
  // All three outside one plane: nothing is left.
  if (codeA & codeB & codeC) return;
  out->vertices[0] = a;
  out->vertices[1] = b;
  out->vertices[2] = c;
  out->count = 3;
  // All three inside every plane: nothing to cut.
  if ((codeA | codeB | codeC) == 0) return;

  ClippedPolygon scratch;
  ClippedPolygon* src = out;
  ClippedPolygon* dst = &scratch;
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    if (!((codeA | codeB | codeC) & (1u << plane))) continue;
    // Walk the polygon's edges, keeping inside corners and adding the cut points.
    dst->count = 0;
    for (int i = 0; i < src->count; ++i) {
      // A convex polygon gains at most one corner per plane; rounding cannot be allowed more.
      if (dst->count + 2 > kMaxClippedVertices) {
        out->count = 0;
        return;
      }
      const CpuVertexOut& p = src->vertices[i];
      const CpuVertexOut& q = src->vertices[(i + 1) % src->count];
      float dp = PlaneDistance(p.position, plane), dq = PlaneDistance(q.position, plane);
      if (Inside(dp)) dst->vertices[dst->count++] = p;
      if (Inside(dp) != Inside(dq))
        dst->vertices[dst->count++] = Inside(dp) ? Intersect(p, q, dp, dq, varyingCount)
                                                 : Intersect(q, p, dq, dp, varyingCount);
    }
    std::swap(src, dst);
    if (src->count < 3) {
      out->count = 0;
      return;
    }
  }
  if (src != out) *out = *src;
}

bool ClipSegment(CpuVertexOut* a, CpuVertexOut* b, int varyingCount) {
  for (const CpuVertexOut* v : {a, b})
    if (!std::isfinite(v->position.x + v->position.y + v->position.z + v->position.w)) return false;
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    float da = PlaneDistance(a->position, plane), db = PlaneDistance(b->position, plane);
    if (!Inside(da) && !Inside(db)) return false;
    if (Inside(da) && !Inside(db)) *b = Intersect(*a, *b, da, db, varyingCount);
    else if (!Inside(da) && Inside(db)) *a = Intersect(*b, *a, db, da, varyingCount);
  }
  return true;
}

}  // namespace gfx
