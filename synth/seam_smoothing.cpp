// The band of texels within `reach` of a seam is the unknown of a discrete Poisson equation whose
// boundary is the rest of the picture (and its pinned texels); successive over-relaxation solves
// it, which converges in a few hundred sweeps for a band only a few texels wide.
#include "synth/seam_smoothing.h"

#include <algorithm>
#include <deque>

namespace synth {

std::vector<std::array<float, 3>> SmoothSeams(const PiecedPicture& pic, int reach) {
  const int w = pic.width, h = pic.height;
  const std::size_t n = std::size_t(w) * std::size_t(h);
  auto at = [&](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
  std::vector<std::array<float, 3>> out(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[at(x, y)] = pic.pinned[at(x, y)] && !pic.pinnedColour.empty() ? pic.pinnedColour[at(x, y)]
                                                                         : pic.colour(pic.label[at(x, y)], x, y);
  if (reach < 1) return out;

  // Distance (in steps) from the nearest texel that touches a seam.
  constexpr int kDx[4] = {1, -1, 0, 0}, kDy[4] = {0, 0, 1, -1};
  std::vector<int> distance(n, -1);
  std::deque<std::size_t> queue;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || pic.label[at(nx, ny)] == pic.label[at(x, y)]) continue;
        distance[at(x, y)] = 0;
        queue.push_back(at(x, y));
        break;
      }
  while (!queue.empty()) {
    const std::size_t i = queue.front();
    queue.pop_front();
    const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
    if (distance[i] >= reach - 1) continue;
    for (int k = 0; k < 4; ++k) {
      const int nx = x + kDx[k], ny = y + kDy[k];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h || distance[at(nx, ny)] >= 0) continue;
      if (!pic.reach.empty() && distance[i] + 1 >= int(pic.reach[at(nx, ny)])) continue;
      distance[at(nx, ny)] = distance[i] + 1;
      queue.push_back(at(nx, ny));
    }
  }

  // The unknowns, each with up to four neighbours and the guidance towards each, side by side
  // in one array for the sweeps.
  struct Unknown {
    std::size_t p;
    int links = 0;
    std::array<std::size_t, 4> q{};
    std::array<std::array<float, 3>, 4> guide{};  // wanted f(p) - f(q)
  };
  std::vector<Unknown> unknowns;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t p = at(x, y);
      if (distance[p] < 0 || pic.pinned[p]) continue;
      Unknown u;
      u.p = p;
      const int lp = pic.label[p];
      for (int k = 0; k < 4; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const std::size_t q = at(nx, ny);
        const int lq = pic.label[q];
        std::array<float, 3>& guide = u.guide[std::size_t(u.links)];
        const std::array<float, 3> ap = pic.colour(lp, x, y), aq = pic.colour(lp, nx, ny);
        if (lp == lq) {
          for (std::size_t c = 0; c < 3; ++c) guide[c] = ap[c] - aq[c];
        } else {
          // The step of the west (or north) texel's source: a step of the texture as it is, so
          // the seam keeps the texture's contrast, and the same seen from either side.
          const std::array<float, 3> bp = pic.colour(lq, x, y), bq = pic.colour(lq, nx, ny);
          const bool fromP = p < q;
          for (std::size_t c = 0; c < 3; ++c) guide[c] = fromP ? ap[c] - aq[c] : bp[c] - bq[c];
        }
        u.q[std::size_t(u.links++)] = q;
      }
      unknowns.push_back(u);
    }
  if (unknowns.empty()) return out;

  // Over-relaxed sweeps; a band `reach` wide settles in a few times `reach` of them.
  constexpr float kOmega = 1.8f;
  const int sweeps = 30 + 8 * reach;
  for (int s = 0; s < sweeps; ++s)
    for (const Unknown& u : unknowns) {
      std::array<float, 3> sum{};
      for (int l = 0; l < u.links; ++l)
        for (std::size_t c = 0; c < 3; ++c) sum[c] += out[u.q[std::size_t(l)]][c] + u.guide[std::size_t(l)][c];
      const float count = float(u.links);
      for (std::size_t c = 0; c < 3; ++c) out[u.p][c] += kOmega * (sum[c] / count - out[u.p][c]);
    }
  for (std::array<float, 3>& v : out)
    for (float& c : v) c = std::clamp(c, 0.0f, 255.0f);
  return out;
}

}  // namespace synth
