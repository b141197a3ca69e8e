// Where each texel of a made tile set was copied from in its example: the synthesis copies texels
// and never blends them, so two neighbouring texels were joined by a seam exactly when their
// sources are not neighbours in the same direction. The seam figures read it; nothing else does.
#pragma once
#include <cstdint>
#include <vector>

namespace synth {

struct SourceMap {
  int width = 0, height = 0;       // the tile set's size
  std::vector<std::int32_t> x, y;  // one per tile-set texel, row by row; -1 where unknown

  SourceMap() = default;
  SourceMap(int w, int h)
      : width(w), height(h), x(std::size_t(w) * std::size_t(h), -1), y(std::size_t(w) * std::size_t(h), -1) {}
  bool empty() const { return x.empty(); }
  std::size_t Index(int tx, int ty) const { return std::size_t(ty) * std::size_t(width) + std::size_t(tx); }
  void Set(int tx, int ty, int sx, int sy) {
    x[Index(tx, ty)] = sx;
    y[Index(tx, ty)] = sy;
  }
};

}  // namespace synth
