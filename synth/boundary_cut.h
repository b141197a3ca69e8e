// The minimum-error boundary cut of image quilting (Efros and Freeman 2001): a path across a strip
// of overlap, one position per row, moving by at most one per row, that the two images meet along.
// Pure dynamic programming on a cost table; it knows nothing about images or tiles.
#pragma once
#include <functional>
#include <vector>

namespace synth {

// Row k of the strip allows cut positions lo[k]..hi[k] (inclusive, hi[k] >= lo[k], and neighbouring
// rows' ranges overlapping so that some path exists); cost(k, p) is what a cut at p in row k costs.
// Returns, for every row, the position of the cheapest path whose position changes by at most 1
// from one row to the next. Ties go to the smaller position.
std::vector<int> MinimumErrorCut(const std::vector<int>& lo, const std::vector<int>& hi,
                                 const std::function<float(int k, int p)>& cost);

}  // namespace synth
