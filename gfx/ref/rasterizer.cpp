// Triangles and lines into a colour and depth buffer: coverage by integer edge functions (exact,
// so shared edges are neither doubled nor missed) solved per row for the covered run, then depth
// test, pixel program, blending and the unorm conversion over spans of that run (span_stages.h).
// A line goes pixel by pixel, each a span of one. Relies on clipped input (finite, w > 0).
#include "gfx/ref/rasterizer.h"

#include "gfx/cpu_span.h"
#include "gfx/ref/span_stages.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gfx {

ScreenVertex ToScreen(const CpuVertexOut& v, int varyingCount, int width, int height) {
  ScreenVertex s;
  s.invW = 1.0f / v.position.w;
  s.x = (v.position.x * s.invW + 1.0f) * 0.5f * float(width);
  s.y = (1.0f - v.position.y * s.invW) * 0.5f * float(height);
  s.z = v.position.z * s.invW;
  for (int i = 0; i < varyingCount; ++i) s.varyingsOverW[i] = v.varyings[i] * s.invW;
  return s;
}

float ScreenArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool IsCulled(float area, CullMode mode) {
  switch (mode) {
    case CullMode::None: return false;
    case CullMode::Clockwise: return area > 0.0f;
    case CullMode::CounterClockwise: return area < 0.0f;
  }
  return false;
}

bool SetupTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, CullMode cull,
                   const ScissorRect& bounds, TriangleSetup* out) {
  constexpr float kScale = float(1 << TriangleSetup::kSubPixelBits);
  // 1. Snap the corners to the sub-pixel grid.
  const ScreenVertex* corners[3] = {&a, &b, &c};
  std::int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = std::llround(corners[i]->x * kScale);
    y[i] = std::llround(corners[i]->y * kScale);
  }
  // 2. Winding from the snapped corners: cull, drop slivers, make it clockwise.
  std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0 || IsCulled(float(area), cull)) return false;
  if (area < 0) {
    std::swap(corners[1], corners[2]);
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    area = -area;
  }
  // 3. Pixel bounding box, inside the writable bounds.
  constexpr int kShift = TriangleSetup::kSubPixelBits;
  out->minX = std::max<std::int64_t>(bounds.left, std::min({x[0], x[1], x[2]}) >> kShift);
  out->minY = std::max<std::int64_t>(bounds.top, std::min({y[0], y[1], y[2]}) >> kShift);
  out->maxX = std::min<std::int64_t>(bounds.right - 1, std::max({x[0], x[1], x[2]}) >> kShift);
  out->maxY = std::min<std::int64_t>(bounds.bottom - 1, std::max({y[0], y[1], y[2]}) >> kShift);
  if (out->minX > out->maxX || out->minY > out->maxY) return false;
  // 4. Top-left rule: on a clockwise y-down triangle, a left edge runs upwards and a top edge
  //    runs to the right along a row; those own the pixel centres that fall exactly on them.
  for (int i = 0; i < 3; ++i) {
    int from = (i + 1) % 3, to = (i + 2) % 3;
    std::int64_t dx = x[to] - x[from], dy = y[to] - y[from];
    out->topLeft[i] = dy < 0 || (dy == 0 && dx > 0);
    out->v[i] = *corners[i];
    out->x[i] = x[i];
    out->y[i] = y[i];
  }
  out->area = area;
  return true;
}

void RasterizeTriangle(const TriangleSetup& t, const PixelPipeline& pipe, const RenderTarget& target,
                       int rowBegin, int rowEnd) {
  int y0 = std::max(t.minY, rowBegin), y1 = std::min(t.maxY, rowEnd - 1);
  if (y0 > y1) return;
  constexpr std::int64_t kOne = std::int64_t(1) << TriangleSetup::kSubPixelBits, kHalf = kOne / 2;

  // Edge i runs from corner i+1 to corner i+2: E_i(p) = dx * (p.y - from.y) - dy * (p.x - from.x),
  // positive inside. Edges that do not own their boundary get a bias of -1, so "inside" is simply
  // E_i + bias_i >= 0 for all three.
  std::int64_t stepX[3], stepY[3], rowStart[3];
  const std::int64_t px = std::int64_t(t.minX) * kOne + kHalf, py = std::int64_t(y0) * kOne + kHalf;
  for (int i = 0; i < 3; ++i) {
    int from = (i + 1) % 3, to = (i + 2) % 3;
    std::int64_t dx = t.x[to] - t.x[from], dy = t.y[to] - t.y[from];
    stepX[i] = -dy * kOne;
    stepY[i] = dx * kOne;
    rowStart[i] = dx * (py - t.y[from]) - dy * (px - t.x[from]) + (t.topLeft[i] ? 0 : -1);
  }

  // Attributes (depth, 1/w, varyings / w) are planes on the screen: a(x, y) = a0 + (x - x0) * dadx
  // + (y - y0) * dady. The gradients come from the corners as they are, not as snapped for
  // coverage: snapping moves a corner by up to 1/512 pixel, which a texture read far down a
  // dependent chain would magnify into visible error. Rows are evaluated afresh in double; inside
  // a span each lane adds its own offset in float, so nothing accumulates along a row.
  const ScreenVertex &v0 = t.v[0], &v1 = t.v[1], &v2 = t.v[2];
  const double ax = double(v1.x) - v0.x, ay = double(v1.y) - v0.y;
  const double bx = double(v2.x) - v0.x, by = double(v2.y) - v0.y;
  double det = ax * by - ay * bx;
  if (det == 0.0) det = double(t.area) / double(kOne * kOne);  // a sliver: any weights will do
  // Barycentric weights of corners 1 and 2 change by these per pixel across and down.
  const double l1dx = by / det, l1dy = -bx / det, l2dx = -ay / det, l2dy = ax / det;
  const int attributes = 2 + pipe.varyingCount;
  double at0[2 + kMaxVaryings], dadx[2 + kMaxVaryings], dady[2 + kMaxVaryings];
  auto plane = [&](int k, float a0, float a1, float a2) {
    at0[k] = a0;
    dadx[k] = l1dx * (double(a1) - a0) + l2dx * (double(a2) - a0);
    dady[k] = l1dy * (double(a1) - a0) + l2dy * (double(a2) - a0);
  };
  plane(0, v0.z, v1.z, v2.z);
  plane(1, v0.invW, v1.invW, v2.invW);
  for (int i = 0; i < pipe.varyingCount; ++i)
    plane(2 + i, v0.varyingsOverW[i], v1.varyingsOverW[i], v2.varyingsOverW[i]);
  float laneStep[2 + kMaxVaryings], rowStep[2 + kMaxVaryings];
  for (int k = 0; k < attributes; ++k) laneStep[k] = float(dadx[k]), rowStep[k] = float(dady[k]);
  const double cx = t.minX + 0.5 - v0.x;

  const int lastColumn = t.maxX - t.minX;
  for (int y = y0; y <= y1; ++y) {
    // 1. The covered run of this row: each edge bounds the columns c (from minX) where
    //    rowStart + c * stepX >= 0, solved exactly in integers.
    int first = 0, last = lastColumn;
    for (int i = 0; i < 3 && first <= last; ++i) {
      const std::int64_t e = rowStart[i], s = stepX[i];
      if (s > 0) {
        if (e < 0) first = int(std::min<std::int64_t>(last + 1, std::max<std::int64_t>(first, (-e + s - 1) / s)));
      } else if (s < 0) {
        if (e < 0) first = last + 1;
        else last = int(std::min<std::int64_t>(last, e / -s));
      } else if (e < 0) {
        first = last + 1;
      }
    }
    for (int i = 0; i < 3; ++i) rowStart[i] += stepY[i];
    if (first > last) continue;

    // 2. The attributes at the row's first pixel, then spans of pixels along the run.
    const double cy = y + 0.5 - v0.y;
    double atRow[2 + kMaxVaryings];
    for (int k = 0; k < attributes; ++k) atRow[k] = at0[k] + (cx + first) * dadx[k] + cy * dady[k];
    for (int c = first; c <= last; c += kSpanPixels) {
      float base[kSpanRuns][2 + kMaxVaryings];
      for (int run = 0; run < kSpanRuns; ++run)
        for (int k = 0; k < attributes; ++k)
          base[run][k] = float(atRow[k] + double(c + run * kAttributeRun - first) * dadx[k]);
      ShadeSpanVectorised(pipe, target, t.minX + c, y, std::min(kSpanPixels, last - c + 1), base, laneStep, rowStep);
    }
  }
}

void RasterizeLine(const ScreenVertex& a, const ScreenVertex& b, const PixelPipeline& pipe,
                   const RenderTarget& target, int rowBegin, int rowEnd) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0.0f && dy == 0.0f) return;
  // Step along the major axis, one pixel per column (or row) whose centre lies in the segment,
  // the start included and the end left out, so connected edges share no pixel.
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const float start = xMajor ? a.x : a.y, end = xMajor ? b.x : b.y;
  const float minorStart = xMajor ? a.y : a.x, minorDelta = xMajor ? dy : dx;
  int first, last;
  if (end > start) {
    first = int(std::ceil(start - 0.5f));
    last = int(std::ceil(end - 0.5f)) - 1;
  } else {
    first = int(std::floor(end - 0.5f)) + 1;
    last = int(std::floor(start - 0.5f));
  }
  // Keep to the writable pixels (and, for steep lines, to this band of rows).
  int lo = xMajor ? pipe.bounds.left : std::max(pipe.bounds.top, rowBegin);
  int hi = xMajor ? pipe.bounds.right - 1 : std::min(pipe.bounds.bottom, rowEnd) - 1;
  first = std::max(first, lo);
  last = std::min(last, hi);

  // A line's attributes do not form a plane: its pixels are spans of one that change by nothing,
  // so a program that reads differences gets zero ones.
  const float none[2 + kMaxVaryings] = {};
  float at[kSpanRuns][2 + kMaxVaryings];
  for (int i = first; i <= last; ++i) {
    // Where the segment crosses this pixel centre's column (or row).
    float t = (float(i) + 0.5f - start) / (end - start);
    int j = int(std::floor(minorStart + t * minorDelta));
    int x = xMajor ? i : j, y = xMajor ? j : i;
    if (x < pipe.bounds.left || x >= pipe.bounds.right || y < std::max(pipe.bounds.top, rowBegin) ||
        y >= std::min(pipe.bounds.bottom, rowEnd))
      continue;
    // Attributes linear on the screen along the segment.
    at[0][0] = a.z + t * (b.z - a.z);
    at[0][1] = a.invW + t * (b.invW - a.invW);
    for (int k = 0; k < pipe.varyingCount; ++k)
      at[0][2 + k] = a.varyingsOverW[k] + t * (b.varyingsOverW[k] - a.varyingsOverW[k]);
    for (int run = 1; run < kSpanRuns; ++run) std::copy(std::begin(at[0]), std::end(at[0]), at[run]);
    ShadeSpanVectorised(pipe, target, x, y, 1, at, none, none);
  }
}

}  // namespace gfx
