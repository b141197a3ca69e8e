// Homogeneous clipping for the reference device: cuts triangles and line segments in clip
// space against the view volume -w <= x <= w, -w <= y <= w, 0 <= z <= w (Sutherland-Hodgman).
// Works on the vertex program's output; it does not project, cull or rasterize.
#pragma once
#include "gfx/device.h"

namespace gfx {

// A triangle cut by six planes has at most 3 + 6 corners; room is left for rounding.
inline constexpr int kMaxClippedVertices = 16;

struct ClippedPolygon {
  CpuVertexOut vertices[kMaxClippedVertices];
  int count = 0;  // 0 when nothing is left; otherwise at least 3, winding as the input
};

// Clips triangle (a, b, c); varyings [0, varyingCount) are interpolated linearly in clip space.
void ClipTriangle(const CpuVertexOut& a, const CpuVertexOut& b, const CpuVertexOut& c, int varyingCount,
                  ClippedPolygon* out);

// Clips segment (a, b) in place; false when nothing of it is inside.
bool ClipSegment(CpuVertexOut* a, CpuVertexOut* b, int varyingCount);

}  // namespace gfx
