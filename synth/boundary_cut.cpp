// Minimum-error cut by dynamic programming: the cheapest total cost to reach each position of each
// row from the first row, then the path traced back from the cheapest end.
#include "synth/boundary_cut.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace synth {

std::vector<int> MinimumErrorCut(const std::vector<int>& lo, const std::vector<int>& hi,
                                 const std::function<float(int k, int p)>& cost) {
  assert(lo.size() == hi.size() && "one range per row");
  const int rows = int(lo.size());
  if (rows == 0) return {};
  constexpr float kNone = std::numeric_limits<float>::infinity();
  // total[k][p - lo[k]]: the cheapest path from row 0 to position p of row k.
  std::vector<std::vector<float>> total(static_cast<std::size_t>(rows));
  for (int k = 0; k < rows; ++k) {
    assert(hi[std::size_t(k)] >= lo[std::size_t(k)] && "an empty range");
    std::vector<float>& row = total[std::size_t(k)];
    row.assign(std::size_t(hi[std::size_t(k)] - lo[std::size_t(k)] + 1), kNone);
    for (int p = lo[std::size_t(k)]; p <= hi[std::size_t(k)]; ++p) {
      float best = 0;
      if (k > 0) {
        best = kNone;
        const std::vector<float>& prev = total[std::size_t(k - 1)];
        for (int q = p - 1; q <= p + 1; ++q) {
          const int i = q - lo[std::size_t(k - 1)];
          if (i >= 0 && i < int(prev.size()) && prev[std::size_t(i)] < best) best = prev[std::size_t(i)];
        }
        if (best == kNone) continue;  // not reachable
      }
      row[std::size_t(p - lo[std::size_t(k)])] = best + cost(k, p);
    }
  }
  std::vector<int> path(static_cast<std::size_t>(rows));
  auto cheapest = [&](int k, int from, int to) {
    int at = -1;
    float best = kNone;
    for (int p = std::max(from, lo[std::size_t(k)]); p <= std::min(to, hi[std::size_t(k)]); ++p) {
      const float v = total[std::size_t(k)][std::size_t(p - lo[std::size_t(k)])];
      if (v < best) {
        best = v;
        at = p;
      }
    }
    return at;
  };
  path[std::size_t(rows - 1)] = cheapest(rows - 1, lo.back(), hi.back());
  assert(path.back() >= 0 && "no path through the strip");
  for (int k = rows - 2; k >= 0; --k) {
    // The predecessor on the cheapest path: the cheapest reachable position next to the one below.
    const int next = path[std::size_t(k + 1)];
    path[std::size_t(k)] = cheapest(k, next - 1, next + 1);
  }
  return path;
}

}  // namespace synth
