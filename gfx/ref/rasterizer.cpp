// Triangles and lines into a colour and depth buffer, one pixel at a time: coverage by integer
// edge functions (exact, so shared edges are neither doubled nor missed), then depth test,
// pixel program, blending and the unorm conversion. Relies on clipped input (finite, w > 0).
#include "gfx/ref/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gfx {
namespace {

// [0, 1], NaN as 0.
float Saturate(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

// A colour channel in [0, 1] to a byte, rounding to nearest as a unorm framebuffer does.
std::uint32_t ToUnorm8(float c) { return std::uint32_t(std::floor(c * 255.0f + 0.5f)); }

// Depth test, pixel program, blend and write for one covered pixel.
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
  glm::vec4 c = pipe.program(varyings, pipe.constants, pipe.samplers);
  c = {Saturate(c.r), Saturate(c.g), Saturate(c.b), Saturate(c.a)};
  // 4. Blending: source * alpha + destination * (1 - alpha), alpha included.
  if (pipe.alphaBlend) c = c * c.a + UnpackTexel(target.colour[index]) * (1.0f - c.a);
  // 5. Write colour, and depth when the test is on.
  target.colour[index] = PackArgb(ToUnorm8(c.a), ToUnorm8(c.r), ToUnorm8(c.g), ToUnorm8(c.b));
  if (pipe.depthTest && pipe.depthWrite) target.depth[index] = z;
}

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
  // positive inside, and E_i / area is corner i's barycentric weight. Edges that do not own
  // their boundary get a bias of -1, so "inside" is simply E_i + bias_i >= 0 for all three.
  std::int64_t stepX[3], stepY[3], rowStart[3], bias[3];
  const std::int64_t px = std::int64_t(t.minX) * kOne + kHalf, py = std::int64_t(y0) * kOne + kHalf;
  for (int i = 0; i < 3; ++i) {
    int from = (i + 1) % 3, to = (i + 2) % 3;
    std::int64_t dx = t.x[to] - t.x[from], dy = t.y[to] - t.y[from];
    bias[i] = t.topLeft[i] ? 0 : -1;
    stepX[i] = -dy * kOne;
    stepY[i] = dx * kOne;
    rowStart[i] = dx * (py - t.y[from]) - dy * (px - t.x[from]) + bias[i];
  }

  // Attributes as corner 0 plus weighted differences, all linear on the screen. The weights come
  // from the corners as they are, not as snapped for coverage: snapping moves a corner by up to
  // 1/512 pixel, which a texture read far down a dependent chain would magnify into visible error.
  const ScreenVertex &v0 = t.v[0], &v1 = t.v[1], &v2 = t.v[2];
  const double ax = double(v1.x) - v0.x, ay = double(v1.y) - v0.y;
  const double bx = double(v2.x) - v0.x, by = double(v2.y) - v0.y;
  double det = ax * by - ay * bx;
  if (det == 0.0) det = double(t.area) / double(kOne * kOne);  // a sliver: any weights will do
  // l1 = ((p - v0) x b) / det, l2 = (a x (p - v0)) / det, stepped along rows and columns.
  const double l1dx = by / det, l1dy = -bx / det, l2dx = -ay / det, l2dy = ax / det;
  const double cx = t.minX + 0.5 - v0.x, cy = y0 + 0.5 - v0.y;
  double l1Row = cx * l1dx + cy * l1dy, l2Row = cx * l2dx + cy * l2dy;
  const int n = pipe.varyingCount;
  float d1[kMaxVaryings], d2[kMaxVaryings];
  for (int i = 0; i < n; ++i) {
    d1[i] = v1.varyingsOverW[i] - v0.varyingsOverW[i];
    d2[i] = v2.varyingsOverW[i] - v0.varyingsOverW[i];
  }
  float varyingsOverW[kMaxVaryings];

  for (int y = y0; y <= y1; ++y) {
    std::int64_t e0 = rowStart[0], e1 = rowStart[1], e2 = rowStart[2];
    double l1Pixel = l1Row, l2Pixel = l2Row;
    for (int x = t.minX; x <= t.maxX; ++x) {
      // Coverage: the pixel centre is inside all three edges.
      if ((e0 | e1 | e2) >= 0) {
        // Barycentric weights of corners 1 and 2.
        float l1 = float(l1Pixel), l2 = float(l2Pixel);
        float z = v0.z + l1 * (v1.z - v0.z) + l2 * (v2.z - v0.z);
        float invW = v0.invW + l1 * (v1.invW - v0.invW) + l2 * (v2.invW - v0.invW);
        for (int i = 0; i < n; ++i) varyingsOverW[i] = v0.varyingsOverW[i] + l1 * d1[i] + l2 * d2[i];
        ShadePixel(pipe, target, x, y, z, invW, varyingsOverW);
      }
      e0 += stepX[0];
      e1 += stepX[1];
      e2 += stepX[2];
      l1Pixel += l1dx;
      l2Pixel += l2dx;
    }
    for (int i = 0; i < 3; ++i) rowStart[i] += stepY[i];
    l1Row += l1dy;
    l2Row += l2dy;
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
