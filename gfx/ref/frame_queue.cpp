// The reference device's frame queue: queueing, binning per band of rows, the deferred depth of
// clears, and the trip through the worker pool.
#include "gfx/ref/frame_queue.h"

#include <algorithm>

namespace gfx {
namespace {

constexpr int kBandRows = 8;                  // rows per job handed to a worker
constexpr std::int64_t kInlinePixels = 8192;  // frames touching fewer pixels stay on the caller

}  // namespace

void FrameQueue::Resize(int height) {
  Drop();  // what was queued would land in buffers that are replaced
  height_ = height;
  depthClearPending_.assign(std::size_t((height + kBandRows - 1) / kBandRows), 0);
}

void FrameQueue::Drop() {
  clearQueued_ = false;
  draws_.clear();
  primitives_.clear();
  triangles_.clear();
  lines_.clear();
}

void FrameQueue::QueueClear(std::uint32_t argb, float depth) {
  Drop();
  clearColour_ = argb;
  clearDepth_ = depth;
  clearQueued_ = true;
}

void FrameQueue::QueueTriangle(const TriangleSetup& setup) {
  primitives_.push_back({false, int(draws_.size()), int(triangles_.size()), setup.minY, setup.maxY + 1});
  triangles_.push_back(setup);
}

void FrameQueue::QueueLine(const ScreenVertex& a, const ScreenVertex& b, int top, int bottom) {
  primitives_.push_back({true, int(draws_.size()), int(lines_.size()), top, bottom});
  lines_.push_back({a, b});
}

void FrameQueue::RunBand(int band, int rowBegin, int rowEnd, const RenderTarget& target) {
  const std::ptrdiff_t begin = std::ptrdiff_t(rowBegin) * target.width, end = std::ptrdiff_t(rowEnd) * target.width;
  // The clear writes the colour now; the band's depth is written when a draw first tests it
  // (often never, in the frame's empty rows), in this frame or a later one.
  if (clearQueued_) {
    std::fill(target.colour + begin, target.colour + end, clearColour_);
    depthClearPending_[std::size_t(band)] = 1;
  }
  for (int item : bins_[std::size_t(band)]) {
    const Primitive& p = primitives_[std::size_t(item)];
    const PixelPipeline& pipe = draws_[std::size_t(p.draw)].pipe;
    if (pipe.depthTest && depthClearPending_[std::size_t(band)]) {
      std::fill(target.depth + begin, target.depth + end, clearedDepth_);
      depthClearPending_[std::size_t(band)] = 0;
    }
    if (p.line) {
      const Line& line = lines_[std::size_t(p.index)];
      RasterizeLine(line.a, line.b, pipe, target, rowBegin, rowEnd);
    } else {
      RasterizeTriangle(triangles_[std::size_t(p.index)], pipe, target, rowBegin, rowEnd);
    }
  }
}

void FrameQueue::Run(std::uint32_t* colour, std::vector<float>& depth, int width, WorkerPool& pool) {
  if (!clearQueued_ && primitives_.empty()) return;
  if (clearQueued_) clearedDepth_ = clearDepth_;
  // The pipelines point at their own copies of constants and samplers (draws_ no longer grows).
  for (Draw& draw : draws_) {
    draw.pipe.constants = draw.constants;
    draw.pipe.samplers = draw.samplers;
  }
  // Bin the primitives per band of rows, keeping their order.
  const int bands = (height_ + kBandRows - 1) / kBandRows;
  if (bins_.size() < std::size_t(bands)) bins_.resize(std::size_t(bands));
  for (int band = 0; band < bands; ++band) bins_[std::size_t(band)].clear();
  std::int64_t pixels = clearQueued_ ? std::int64_t(width) * height_ : 0;
  for (std::size_t i = 0; i < primitives_.size(); ++i) {
    const Primitive& p = primitives_[i];
    for (int band = p.top / kBandRows; band * kBandRows < p.bottom; ++band) bins_[std::size_t(band)].push_back(int(i));
    if (!p.line) {
      const TriangleSetup& t = triangles_[std::size_t(p.index)];
      pixels += std::int64_t(t.maxX - t.minX + 1) * std::int64_t(t.maxY - t.minY + 1);
    }
  }
  // Each band draws its primitives in order, so the picture is the same as drawing them one after
  // another, whichever thread takes which band.
  const RenderTarget target{colour, depth.data(), width, height_};
  auto runBand = [&](int band) {
    int rowBegin = band * kBandRows;
    RunBand(band, rowBegin, std::min(rowBegin + kBandRows, height_), target);
  };
  if (pool.Threads() == 1 || (lines_.empty() && pixels < kInlinePixels)) {
    for (int band = 0; band < bands; ++band) runBand(band);
  } else {
    pool.ForEach(bands, runBand);
  }
  Drop();
}

}  // namespace gfx
