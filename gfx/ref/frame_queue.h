// The reference device's queue of a frame: the clear and the primitives left after clipping,
// projection and culling, each with the pixel pipeline of its draw, drawn when the device runs
// the queue: binned per band of rows and taken through the worker pool in one trip, each band
// drawing its primitives in order. The depth of a clear is written per band when a draw first
// tests it there.
#pragma once
#include <cstdint>
#include <vector>
#include "image/cpu_sampler.h"
#include "image/image.h"
#include "gfx/ref/rasterizer.h"
#include "gfx/ref/worker_pool.h"

namespace gfx {

class FrameQueue {
 public:
  // What one queued draw needs when the queue runs: its pixel pipeline, and the constants and
  // samplers as they were when it was drawn (the pipeline points at these copies then).
  struct Draw {
    PixelPipeline pipe;
    glm::vec4 constants[kMaxConstants];
    CpuSampler samplers[kMaxTextureStages];
  };

  // For a back buffer of `height` rows; forgets what was queued.
  void Resize(int height);
  // Forgets what was queued (a clear covers the whole target, so nothing before it can show).
  void Drop();
  void QueueClear(std::uint32_t argb, float depth);
  // The primitives of the draw whose Draw comes next (QueueDraw); top and bottom are the rows a
  // primitive may touch, bottom exclusive.
  void QueueTriangle(const TriangleSetup& setup);
  void QueueLine(const ScreenVertex& a, const ScreenVertex& b, int top, int bottom);
  // The draw of the primitives queued since the last one.
  Draw& QueueDraw() { return draws_.emplace_back(); }
  std::size_t PrimitiveCount() const { return primitives_.size(); }

  // Draws everything queued, in order, into the colour and depth buffers (`width` x the queue's
  // rows, no padding), then forgets it.
  void Run(std::uint32_t* colour, std::vector<float>& depth, int width, WorkerPool& pool);

 private:
  // One primitive of the queue, in drawing order.
  struct Primitive {
    bool line;
    int draw;          // index into draws_
    int index;         // into triangles_ or lines_
    int top, bottom;   // the rows it may touch, bottom exclusive
  };
  struct Line {
    ScreenVertex a, b;
  };

  // Rows [rowBegin, rowEnd) of the queue: the clear, then every primitive binned there, in order.
  void RunBand(int band, int rowBegin, int rowEnd, const RenderTarget& target);

  int height_ = 0;
  bool clearQueued_ = false;
  std::uint32_t clearColour_ = 0;
  float clearDepth_ = 1.0f;
  // Per band of rows: whether its depth still waits for the latest clear's value.
  std::vector<std::uint8_t> depthClearPending_;
  float clearedDepth_ = 1.0f;
  // Kept between frames to avoid allocating.
  std::vector<Draw> draws_;
  std::vector<Primitive> primitives_;
  std::vector<TriangleSetup> triangles_;
  std::vector<Line> lines_;
  std::vector<std::vector<int>> bins_;  // per band of rows: indices into primitives_
};

}  // namespace gfx
