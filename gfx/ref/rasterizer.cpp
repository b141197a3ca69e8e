// Triangles and lines into a colour and depth buffer: coverage by integer edge functions (exact,
// so shared edges are neither doubled nor missed) solved per row for the covered run, then depth
// test, pixel program, blending and the unorm conversion over spans of that run. Lines go pixel
// by pixel. Relies on clipped input (finite, w > 0).
#include "gfx/ref/rasterizer.h"

#include "gfx/cpu_span.h"
#include "gfx/ref/span_stages.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gfx {
namespace {

// [0, 1], NaN as 0.
float Saturate(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

// The differences of the perspective-correct varyings across the pixel (x, y)'s 2 x 2 quad
// (pixels (2i, 2j) to (2i + 1, 2j + 1)): along its own row for ddx, along its own column for ddy.
// The screen-linear attributes (1/w, then the varyings over w) are `at` at the pixel and change
// by `dx` per pixel across and `dy` per pixel down.
void QuadDifferences(int varyingCount, int x, int y, const float* at, const float* dx, const float* dy,
                     const float* varyings, float* ddx, float* ddy) {
  // The quad neighbour: one pixel to the right (+1) or left (-1), down (+1) or up (-1).
  const float sx = (x & 1) ? -1.0f : 1.0f, sy = (y & 1) ? -1.0f : 1.0f;
  const float wx = 1.0f / (at[0] + sx * dx[0]), wy = 1.0f / (at[0] + sy * dy[0]);
  for (int i = 0; i < varyingCount; ++i) {
    ddx[i] = ((at[1 + i] + sx * dx[1 + i]) * wx - varyings[i]) * sx;
    ddy[i] = ((at[1 + i] + sy * dy[1 + i]) * wy - varyings[i]) * sy;
  }
}

// Depth test, pixel program, blend and write for one covered pixel (of a line: the varyings do
// not form a plane there, so a gradient program gets zero differences).
void ShadePixel(const PixelPipeline& pipe, const RenderTarget& target, int x, int y, float z, float invW,
                const float* varyingsOverW) {
  std::size_t index = std::size_t(y) * std::size_t(target.width) + std::size_t(x);
  // 1. Depth test, less-or-equal.
  z = Saturate(z);
  if (pipe.depthTest && !(z <= target.depth[index])) return;
  // 2. Perspective-correct varyings: (v / w) / (1 / w).
  float varyings[kMaxVaryings] = {};
  float w = 1.0f / invW;
  for (int i = 0; i < pipe.varyingCount; ++i) varyings[i] = varyingsOverW[i] * w;
  // 3. The pixel program, its colour clamped to what the buffer can hold.
  glm::vec4 c;
  if (pipe.gradientProgram) {
    const float none[kMaxVaryings] = {};
    c = pipe.gradientProgram(varyings, none, none, pipe.constants, pipe.samplers);
  } else {
    c = pipe.program(varyings, pipe.constants, pipe.samplers);
  }
  c = {Saturate(c.r), Saturate(c.g), Saturate(c.b), Saturate(c.a)};
  // 4. Blending: source * alpha + destination * (1 - alpha), alpha included.
  if (pipe.alphaBlend) c = c * c.a + UnpackTexel(target.colour[index]) * (1.0f - c.a);
  // 5. Write colour, and depth when the test is on.
  target.colour[index] = PackArgb(UnitToByte(c.a), UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b));
  if (pipe.depthTest && pipe.depthWrite) target.depth[index] = z;
}

// Depth test, pixel program, blend and write for a span of up to kSpanPixels pixels of one row.
// Lane k's attributes are base + k * step (depth, 1/w, then the varyings over w); one row down
// they change by rowStep (only gradient programs need it). The pixel program runs once for the
// whole span when it has a span form (through the vectorised stages of span_stages.h), otherwise
// pixel by pixel here.
class SpanShader {
 public:
  SpanShader(const PixelPipeline& pipe, const RenderTarget& target, const float* rowStep)
      : pipe_(pipe), target_(target), rowStep_(rowStep) {}

  void Shade(int x, int y, int count, const float* base, const float* step) {
    if (pipe_.spanProgram || pipe_.gradientSpanProgram)
      return ShadeSpanVectorised(pipe_, target_, x, y, count, base, step, rowStep_);
    const std::size_t row = std::size_t(y) * std::size_t(target_.width) + std::size_t(x);
    float* depth = target_.depth + row;
    std::uint32_t* colour = target_.colour + row;
    // 1. Depth, less-or-equal against the buffer, for the lanes inside the span.
    float z[kSpanPixels];
    for (int k = 0; k < kSpanPixels; ++k) z[k] = Saturate(base[0] + float(k) * step[0]);
    unsigned live = 0;
    for (int k = 0; k < count; ++k)
      if (!pipe_.depthTest || z[k] <= depth[k]) live |= 1u << k;
    if (!live) return;
    // 2. Perspective-correct varyings: (v / w) / (1 / w).
    const int n = pipe_.varyingCount;
    float w[kSpanPixels];
    for (int k = 0; k < kSpanPixels; ++k) w[k] = 1.0f / (base[1] + float(k) * step[1]);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < kSpanPixels; ++k) span_.varyings[i][k] = (base[2 + i] + float(k) * step[2 + i]) * w[k];
    // 3. The pixel program.
    if (pipe_.gradientProgram) {
      for (int k = 0; k < count; ++k) {
        if (!(live >> k & 1)) continue;
        float varyings[kMaxVaryings] = {}, at[1 + kMaxVaryings], ddx[kMaxVaryings] = {}, ddy[kMaxVaryings] = {};
        for (int i = 0; i < n; ++i) varyings[i] = span_.varyings[i][k];
        for (int i = 0; i <= n; ++i) at[i] = base[1 + i] + float(k) * step[1 + i];
        QuadDifferences(n, x + k, y, at, step + 1, rowStep_ + 1, varyings, ddx, ddy);
        glm::vec4 c = pipe_.gradientProgram(varyings, ddx, ddy, pipe_.constants, pipe_.samplers);
        out_.r[k] = c.r, out_.g[k] = c.g, out_.b[k] = c.b, out_.a[k] = c.a;
      }
    } else {
      for (int k = 0; k < count; ++k) {
        if (!(live >> k & 1)) continue;
        float varyings[kMaxVaryings] = {};
        for (int i = 0; i < n; ++i) varyings[i] = span_.varyings[i][k];
        glm::vec4 c = pipe_.program(varyings, pipe_.constants, pipe_.samplers);
        out_.r[k] = c.r, out_.g[k] = c.g, out_.b[k] = c.b, out_.a[k] = c.a;
      }
    }
    // 4. Clamp, blend and write the live lanes.
    for (int k = 0; k < count; ++k) {
      if (!(live >> k & 1)) continue;
      glm::vec4 c{Saturate(out_.r[k]), Saturate(out_.g[k]), Saturate(out_.b[k]), Saturate(out_.a[k])};
      Write(c, z[k], colour + k, depth + k);
    }
  }

 private:
  // Blending (source * alpha + destination * (1 - alpha), alpha included), then colour, and
  // depth when the test is on.
  void Write(glm::vec4 c, float z, std::uint32_t* colour, float* depth) const {
    if (pipe_.alphaBlend) c = c * c.a + UnpackTexel(*colour) * (1.0f - c.a);
    *colour = PackArgb(UnitToByte(c.a), UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b));
    if (pipe_.depthTest && pipe_.depthWrite) *depth = z;
  }

  const PixelPipeline& pipe_;
  const RenderTarget& target_;
  const float* rowStep_;
  CpuPixelSpan span_;
  CpuSpanColour out_;
};

}  // namespace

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

  SpanShader shader(pipe, target, rowStep);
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
      float base[2 + kMaxVaryings];
      for (int k = 0; k < attributes; ++k) base[k] = float(atRow[k] + double(c - first) * dadx[k]);
      shader.Shade(t.minX + c, y, std::min(kSpanPixels, last - c + 1), base, laneStep);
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

  float varyingsOverW[kMaxVaryings];
  for (int i = first; i <= last; ++i) {
    // Where the segment crosses this pixel centre's column (or row).
    float t = (float(i) + 0.5f - start) / (end - start);
    int j = int(std::floor(minorStart + t * minorDelta));
    int x = xMajor ? i : j, y = xMajor ? j : i;
    if (x < pipe.bounds.left || x >= pipe.bounds.right || y < std::max(pipe.bounds.top, rowBegin) ||
        y >= std::min(pipe.bounds.bottom, rowEnd))
      continue;
    // Attributes linear on the screen along the segment.
    float z = a.z + t * (b.z - a.z);
    float invW = a.invW + t * (b.invW - a.invW);
    for (int k = 0; k < pipe.varyingCount; ++k)
      varyingsOverW[k] = a.varyingsOverW[k] + t * (b.varyingsOverW[k] - a.varyingsOverW[k]);
    ShadePixel(pipe, target, x, y, z, invW, varyingsOverW);
  }
}

}  // namespace gfx
