// The reference device's rasterizer core: screen-space triangles by edge functions with a
// top-left fill rule, 1-pixel lines, perspective-correct varyings, depth test, pixel program,
// blending. Works on already clipped and projected vertices; it does not clip or thread itself
// (callers pass a band of rows, so several threads can share one target).
#pragma once
#include <cstdint>
#include "image/cpu_sampler.h"
#include "gfx/device.h"

namespace gfx {

// A vertex after the perspective divide and the viewport transform (y down).
struct ScreenVertex {
  float x = 0, y = 0;               // back-buffer pixels; pixel (i, j) has its centre at (i + 0.5, j + 0.5)
  float z = 0;                      // depth, 0..1
  float invW = 1;                   // 1 / w, interpolated linearly on the screen
  float varyingsOverW[kMaxVaryings] = {};
};

// Clip-space vertex -> screen vertex for a width x height back buffer (w must be > 0).
ScreenVertex ToScreen(const CpuVertexOut& v, int varyingCount, int width, int height);

// The memory a draw writes: colour 0xAARRGGBB and depth, row-major, row 0 on top.
struct RenderTarget {
  std::uint32_t* colour = nullptr;
  float* depth = nullptr;
  int width = 0, height = 0;
};

// What every pixel of one draw shares.
struct PixelPipeline {
  CpuPixelProgram program = nullptr;
  bool differences = false;              // the program reads the varyings' differences
  const glm::vec4* constants = nullptr;
  const CpuSampler* samplers = nullptr;  // kMaxTextureStages of them
  int varyingCount = 0;
  bool depthTest = true;
  bool depthWrite = true;                // only while depthTest is on
  bool alphaBlend = false;
  ScissorRect bounds;                    // pixels that may be written (back buffer, narrowed by the scissor)
};

// Signed double area of a screen triangle: > 0 when it winds clockwise on the y-down screen.
float ScreenArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
// Whether a triangle of that signed area is removed by the cull mode.
bool IsCulled(float area, CullMode mode);

// A triangle prepared for rasterization: corners snapped to 1/256 pixel, wound clockwise.
struct TriangleSetup {
  static constexpr int kSubPixelBits = 8;
  ScreenVertex v[3];
  std::int64_t x[3], y[3];      // snapped corners
  std::int64_t area;            // edge-function sum, > 0
  bool topLeft[3];              // edge i (opposite corner i) owns the pixels exactly on it
  int minX, minY, maxX, maxY;   // pixel bounding box, inclusive, inside the pipeline bounds
};

// Prepares (a, b, c); false when it is culled, covers no area or lies outside `bounds`.
bool SetupTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, CullMode cull,
                   const ScissorRect& bounds, TriangleSetup* out);

// Draws the pixels of the triangle in rows [rowBegin, rowEnd).
void RasterizeTriangle(const TriangleSetup& t, const PixelPipeline& pipe, const RenderTarget& target,
                       int rowBegin, int rowEnd);

// Draws the 1-pixel line from a to b in rows [rowBegin, rowEnd): one pixel per column (or row,
// for steep lines) whose centre lies on the segment, the end point's own pixel left out.
void RasterizeLine(const ScreenVertex& a, const ScreenVertex& b, const PixelPipeline& pipe,
                   const RenderTarget& target, int rowBegin, int rowEnd);

}  // namespace gfx
