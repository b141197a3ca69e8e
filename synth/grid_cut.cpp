// The grid becomes a flow network: one node a texel, one more for every old seam, the old source
// as the source terminal and the new patch as the sink; the texels still reachable from the source
// after the maximum flow keep the old picture.
#include "synth/grid_cut.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>

namespace synth {
namespace {

using Traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
using Edge = Traits::edge_descriptor;
using Graph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::directedS,
    boost::property<boost::vertex_index_t, long,
                    boost::property<boost::vertex_color_t, boost::default_color_type,
                                    boost::property<boost::vertex_distance_t, long,
                                                    boost::property<boost::vertex_predecessor_t, Edge>>>>,
    boost::property<boost::edge_capacity_t, double,
                    boost::property<boost::edge_residual_capacity_t, double,
                                    boost::property<boost::edge_reverse_t, Edge>>>>;

// Far above any sum of pair costs, so a pinned texel never changes side.
constexpr double kPinned = 1e18;

class Network {
 public:
  explicit Network(std::size_t vertices) : g_(vertices) {}
  // An arc each way between u and v, of capacity uv from u to v and vu back.
  void Link(std::size_t u, std::size_t v, double uv, double vu) {
    const Edge a = boost::add_edge(u, v, g_).first, b = boost::add_edge(v, u, g_).first;
    boost::put(boost::edge_capacity, g_, a, uv);
    boost::put(boost::edge_capacity, g_, b, vu);
    boost::put(boost::edge_reverse, g_, a, b);
    boost::put(boost::edge_reverse, g_, b, a);
  }
  std::size_t AddVertex() { return boost::add_vertex(g_); }
  void Solve(std::size_t source, std::size_t sink) { boost::boykov_kolmogorov_max_flow(g_, source, sink); }
  bool OnSourceSide(std::size_t v) const {
    return boost::get(boost::vertex_color, g_, v) == boost::color_traits<boost::default_color_type>::black();
  }

 private:
  Graph g_;
};

}  // namespace

std::vector<std::uint8_t> CutGrid(int width, int height, const std::vector<Keep>& keep,
                                  const std::vector<double>& keepCost,
                                  const std::function<PairCost(int x, int y, bool horizontal)>& pair) {
  const std::size_t texels = std::size_t(width) * std::size_t(height);
  Network net(texels + 2);
  const std::size_t source = texels, sink = texels + 1;
  auto at = [&](int x, int y) { return std::size_t(y) * std::size_t(width) + std::size_t(x); };
  for (std::size_t i = 0; i < texels; ++i) {
    if (keep[i] == Keep::kOld) net.Link(source, i, kPinned, 0);
    if (keep[i] == Keep::kNew) net.Link(i, sink, kPinned, 0);
    if (keep[i] == Keep::kFree && keepCost[i] > 0) net.Link(i, sink, keepCost[i], 0);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (const bool horizontal : {true, false}) {
        const int nx = horizontal ? x + 1 : x, ny = horizontal ? y : y + 1;
        if (nx >= width || ny >= height) continue;
        const PairCost c = pair(x, y, horizontal);
        const std::size_t s = at(x, y), t = at(nx, ny);
        if (!c.oldSeam) {
          if (c.cut > 0) net.Link(s, t, c.cut, c.cut);
          continue;
        }
        // The seam node: cut from s when s keeps its source and t takes the new one, from t in
        // the opposite case, and from the sink when both keep theirs.
        const std::size_t n = net.AddVertex();
        net.Link(s, n, c.oldNew, c.oldNew);
        net.Link(n, t, c.newOld, c.newOld);
        net.Link(n, sink, c.oldOld, 0);
      }
  net.Solve(source, sink);
  std::vector<std::uint8_t> takesNew(texels);
  for (std::size_t i = 0; i < texels; ++i) takesNew[i] = net.OnSourceSide(i) ? 0 : 1;
  return takesNew;
}

}  // namespace synth
