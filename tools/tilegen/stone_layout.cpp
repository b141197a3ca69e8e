// Stone centres by dart throwing, zone by zone. The rule, checked for every pair of tiles the lookup
// can place side by side: along their border, a centre only one of them knows lies farther than the
// nearest shared centre plus `reach`. Candidates that would break it are refused or removed.
#include "tools/tilegen/stone_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <tuple>
#include "src/wang_lookup.h"

namespace tilegen {
namespace {

// Sets of centres: the corner, west-east by colour, north-south by colour, then one per tile.
constexpr int kCornerSet = 0;
constexpr int WestEastSet(int colour) { return 1 + colour; }
constexpr int NorthSouthSet(int colour) { return 3 + colour; }
constexpr int InsideSet(int c, int r) { return 5 + c + 4 * r; }
constexpr int kSetCount = 21;

struct Centre {
  float x = 0, y = 0;
  float size = 1;  // relative to the spacing: this stone keeps its neighbours at least this far
};

// A centre as one tile sees it. The copy's offset (ox, oy), in tiles, says where in the frame the
// set's origin lies, so that two tiles' views of the same stone compare equal exactly.
struct Copy {
  int set = 0, index = 0, ox = 0, oy = 0;
  float x = 0, y = 0;
  bool operator<(const Copy& o) const {
    return std::tie(set, index, ox, oy) < std::tie(o.set, o.index, o.ox, o.oy);
  }
};

// A tile's border: the edge set on it and that set's origin, in tiles (also used for where a tile
// holds its inside set).
struct Border {
  int set = 0, ox = 0, oy = 0;
};

std::uint32_t CentreId(int set, int index) { return std::uint32_t(set) * 4096u + std::uint32_t(index) + 1u; }

struct Placement {
  StoneLayoutParams p;
  std::vector<Centre> sets[kSetCount];
  std::mt19937 rng;

  float Uniform(float lo, float hi) { return lo + (hi - lo) * float(rng() >> 8) * (1.0f / 16777216.0f); }

  void AppendSet(int set, int ox, int oy, std::vector<Copy>& out) const {
    for (int i = 0; i < int(sets[set].size()); ++i)
      out.push_back({set, i, ox, oy, sets[set][std::size_t(i)].x + p.tile * float(ox),
                     sets[set][std::size_t(i)].y + p.tile * float(oy)});
  }

  // Tile (c, r)'s centres in the frame of a tile at offset (sx, sy) tiles from it.
  void AppendTile(int c, int r, int sx, int sy, std::vector<Copy>& out) const {
    auto add = [&](int set, int ox, int oy) { AppendSet(set, ox + sx, oy + sy, out); };
    for (int oy = 0; oy <= 1; ++oy)
      for (int ox = 0; ox <= 1; ++ox) add(kCornerSet, ox, oy);
    add(WestEastSet(kColumnWest[c]), 0, 0);
    add(WestEastSet(kColumnEast[c]), 1, 0);
    add(NorthSouthSet(kRowNorth[r]), 0, 0);
    add(NorthSouthSet(kRowSouth[r]), 0, 1);
    add(InsideSet(c, r), 0, 0);
  }

  // Every centre that can appear in one tile together with a centre of `set` placed at the set's
  // own origin: the tiles that know the set, each moved so that its copy of the set lies there.
  std::vector<Copy> Company(int set) const {
    std::vector<Copy> all;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        std::vector<Copy> tile;
        AppendTile(c, r, 0, 0, tile);
        std::set<std::pair<int, int>> offsets;
        for (const Copy& k : tile)
          if (k.set == set) offsets.insert({k.ox, k.oy});
        for (auto [ox, oy] : offsets) AppendTile(c, r, -ox, -oy, all);
      }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end(), [](const Copy& a, const Copy& b) { return !(a < b) && !(b < a); }),
              all.end());
    return all;
  }

  float closeness = 0.9f;  // of the spacing: how near two centres may come

  bool FarEnough(float x, float y, float size, const std::vector<Copy>& company) const {
    for (const Copy& k : company) {
      const float need = closeness * p.spacing * 0.5f * (size + sets[k.set][std::size_t(k.index)].size);
      if (std::hypot(k.x - x, k.y - y) < need) return false;
    }
    return true;
  }

  // Dart throwing: candidates, drawn in turn for each of `zones`, that keep their distance to
  // every centre they can meet and clear of the borders they are not on are kept.
  struct Zone {
    int set;
    float x0, x1, y0, y1;
  };
  void Throw(const std::vector<Zone>& zones, int tries, float cap) {
    std::vector<std::vector<Copy>> company;
    for (const Zone& z : zones) company.push_back(Company(z.set));
    for (int n = 0; n < tries; ++n) {
      const std::size_t k = std::size_t(n) % zones.size();
      const Zone& z = zones[k];
      const float x = Uniform(z.x0, z.x1), y = Uniform(z.y0, z.y1), size = Uniform(0.75f, 1.25f);
      if (!FarEnough(x, y, size, company[k]) || !Guarded(z.set, x, y, cap)) continue;
      sets[z.set].push_back({x, y, size});
      if (z.set >= 1 && z.set <= 4) UpdateGuard(z.set);
      for (std::size_t i = 0; i < zones.size(); ++i) company[i] = Company(zones[i].set);
    }
  }

  // The strip along a border, sampled every quarter texel: `along` from -margin to tile + margin,
  // `across` from -margin to margin, in the border's frame (its edge set's origin at (0, 0)).
  static constexpr float kStep = 0.25f;
  int AlongCount() const { return int((p.tile + 2.0f * p.margin) / kStep) + 1; }
  int AcrossCount() const { return int(2.0f * p.margin / kStep) + 1; }
  static bool Vertical(int set) { return set == WestEastSet(0) || set == WestEastSet(1); }
  void StripPoint(int set, int a, int b, float* x, float* y) const {
    const float along = -p.margin + kStep * float(a), across = -p.margin + kStep * float(b);
    *x = Vertical(set) ? across : along;
    *y = Vertical(set) ? along : across;
  }

  // How near a centre that the two tiles at a border do not share may come to each strip point:
  // the nearest shared centre's distance plus the reach. Only falls as centres are added.
  std::vector<float> guard[kSetCount];
  float guardMax[kSetCount] = {};
  static constexpr float kSlack = 0.4f;  // for the points between the samples

  void UpdateGuard(int set) {
    std::vector<Copy> shared;
    AppendSet(set, 0, 0, shared);
    AppendSet(kCornerSet, 0, 0, shared);
    AppendSet(kCornerSet, Vertical(set) ? 0 : 1, Vertical(set) ? 1 : 0, shared);
    guard[set].assign(std::size_t(AlongCount() * AcrossCount()), 0.0f);
    guardMax[set] = 0;
    for (int a = 0; a < AlongCount(); ++a)
      for (int b = 0; b < AcrossCount(); ++b) {
        float x, y, f1 = 1e9f;
        StripPoint(set, a, b, &x, &y);
        for (const Copy& k : shared) f1 = std::min(f1, std::hypot(k.x - x, k.y - y));
        const float g = f1 + p.reach + kSlack;
        guard[set][std::size_t(a * AcrossCount() + b)] = g;
        guardMax[set] = std::max(guardMax[set], g);
      }
  }

  // True when a centre at (x, y) of a tile's frame keeps clear of the border of `set` whose
  // origin lies at (ox, oy) tiles, with the guard capped at `cap`.
  bool ClearOf(float x, float y, int set, int ox, int oy, float cap) const {
    x -= p.tile * float(ox);
    y -= p.tile * float(oy);
    const float along = Vertical(set) ? y : x, across = Vertical(set) ? x : y;
    if (std::fabs(across) > p.margin + guardMax[set] || along < -p.margin - guardMax[set] ||
        along > p.tile + p.margin + guardMax[set])
      return true;
    const int a0 = std::max(0, int((along + p.margin - guardMax[set]) / kStep));
    const int a1 = std::min(AlongCount() - 1, int((along + p.margin + guardMax[set]) / kStep) + 1);
    for (int a = a0; a <= a1; ++a)
      for (int b = 0; b < AcrossCount(); ++b) {
        float qx, qy;
        StripPoint(set, a, b, &qx, &qy);
        if (std::hypot(qx - (Vertical(set) ? across : along), qy - (Vertical(set) ? along : across)) <
            std::min(cap, guard[set][std::size_t(a * AcrossCount() + b)]))
          return false;
      }
    return true;
  }

  // True when a centre of `set` at its set's coordinates (x, y) keeps clear of every border it
  // is not on, in every tile that knows the set (capped guards, see ClearOf). The corner's
  // centres lie on every border near them; the final check covers the far ones.
  bool Guarded(int set, float x, float y, float cap) const {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const Border borders[4] = {{WestEastSet(kColumnWest[c]), 0, 0}, {WestEastSet(kColumnEast[c]), 1, 0},
                                   {NorthSouthSet(kRowNorth[r]), 0, 0}, {NorthSouthSet(kRowSouth[r]), 0, 1}};
        const Border inside{InsideSet(c, r), 0, 0};
        for (const Border& copy : {borders[0], borders[1], borders[2], borders[3], inside}) {
          if (copy.set != set) continue;
          const float tx = x + p.tile * float(copy.ox), ty = y + p.tile * float(copy.oy);
          for (const Border& b : borders)
            if (!(b.set == copy.set && b.ox == copy.ox && b.oy == copy.oy) && !ClearOf(tx, ty, b.set, b.ox, b.oy, cap))
              return false;
        }
      }
    return true;
  }

  void Remove(const std::set<std::pair<int, int>>& bad) {
    for (auto it = bad.rbegin(); it != bad.rend(); ++it)  // higher indices first
      sets[it->first].erase(sets[it->first].begin() + it->second);
  }

  // Marks the centres that break the rule along the border between tiles a and b, b lying at
  // offset (dx, dy) (one tile east or south) of a; the check is made in b's frame.
  void CheckPair(int ca, int ra, int cb, int rb, int dx, int dy, std::set<std::pair<int, int>>& bad) const {
    std::vector<Copy> ka, kb;
    AppendTile(ca, ra, -dx, -dy, ka);
    AppendTile(cb, rb, 0, 0, kb);
    std::sort(ka.begin(), ka.end());
    std::sort(kb.begin(), kb.end());
    std::vector<Copy> common, alone;
    std::set_intersection(kb.begin(), kb.end(), ka.begin(), ka.end(), std::back_inserter(common));
    std::set_symmetric_difference(ka.begin(), ka.end(), kb.begin(), kb.end(), std::back_inserter(alone));
    const int borderSet = dx ? WestEastSet(0) : NorthSouthSet(0);
    for (int a = 0; a < AlongCount(); ++a)
      for (int b = 0; b < AcrossCount(); ++b) {
        float x, y, f1 = 1e9f;
        StripPoint(borderSet, a, b, &x, &y);
        for (const Copy& k : common) f1 = std::min(f1, std::hypot(k.x - x, k.y - y));
        for (const Copy& k : alone)
          if (std::hypot(k.x - x, k.y - y) < f1 + p.reach + kSlack) bad.insert({k.set, k.index});
      }
  }

  std::set<std::pair<int, int>> Violations() const {
    std::set<std::pair<int, int>> bad;
    for (int ca = 0; ca < 4; ++ca)
      for (int cb = 0; cb < 4; ++cb)
        for (int ra = 0; ra < 4; ++ra)
          for (int rb = 0; rb < 4; ++rb) {
            if (kColumnEast[ca] == kColumnWest[cb]) CheckPair(ca, ra, cb, rb, 1, 0, bad);
            if (kRowSouth[ra] == kRowNorth[rb]) CheckPair(ca, ra, cb, rb, 0, 1, bad);
          }
    return bad;
  }

};

}  // namespace

std::vector<StoneCentre> StoneLayout::TileCentres(int c, int r) const {
  std::vector<StoneCentre> out;
  auto add = [&](const std::vector<StoneCentre>& set, float ox, float oy) {
    for (const StoneCentre& s : set) out.push_back({s.x + ox, s.y + oy, s.id});
  };
  for (int oy = 0; oy <= 1; ++oy)
    for (int ox = 0; ox <= 1; ++ox) add(corner, tile * float(ox), tile * float(oy));
  add(westEast[kColumnWest[c]], 0, 0);
  add(westEast[kColumnEast[c]], tile, 0);
  add(northSouth[kRowNorth[r]], 0, 0);
  add(northSouth[kRowSouth[r]], 0, tile);
  add(inside[c + 4 * r], 0, 0);
  return out;
}

bool MakeStoneLayout(const StoneLayoutParams& params, StoneLayout* out, std::string* error) {
  Placement pl;
  pl.p = params;
  pl.rng.seed(params.seed);
  const float t = params.tile, b = params.band;
  // One stone on the corner point, a little off it, so that the corner lies inside a stone rather
  // than on a joint.
  const float j = 0.02f * t;
  pl.sets[kCornerSet].push_back({pl.Uniform(-j, j), pl.Uniform(-j, j), 1.0f});
  // A few more around it, shared by all corners: without them the edges' centres must keep so far
  // from the corner that its stone grows large, and a lattice of large stones shows.
  const float cz = 0.15f * t;
  pl.Throw({{kCornerSet, -cz, cz, -cz, cz}}, 200, 1e9f);
  // The edges first, in turn: one round that keeps clear of the other borders as if centres lay
  // as close to them as the spacing allows (centres near a corner need each other), pruned of what
  // breaks the rule; then rounds that keep clear from the start; then each tile's inside.
  const std::vector<Placement::Zone> edges = {{WestEastSet(0), -b, b, 0, t}, {NorthSouthSet(0), 0, t, -b, b},
                                              {WestEastSet(1), -b, b, 0, t}, {NorthSouthSet(1), 0, t, -b, b}};
  const int edgeTries = int(40.0f * 2.0f * b * t / (params.spacing * params.spacing));
  const float exact = 1e9f, hopeful = 0.45f * params.spacing + params.reach + Placement::kSlack;
  for (int set = 1; set <= 4; ++set) pl.UpdateGuard(set);
  pl.Throw(edges, 4 * edgeTries, hopeful);
  for (std::set<std::pair<int, int>> bad = pl.Violations(); !bad.empty(); bad = pl.Violations()) {
    if (bad.begin()->first == kCornerSet) {
      if (error) *error = "the stone layout cannot keep the corner stone consistent";
      return false;
    }
    pl.Remove(bad);
  }
  for (int set = 1; set <= 4; ++set) pl.UpdateGuard(set);
  for (int round = 0; round < 2; ++round) pl.Throw(edges, 4 * edgeTries, exact);
  for (int i = 0; i < 16; ++i)
    pl.Throw({{5 + i, 0, t, 0, t}}, int(40.0f * t * t / (params.spacing * params.spacing)), exact);
  // Small stones in the holes that are left, where the cells around a hole would otherwise
  // meet in a fan of thin wedges.
  pl.closeness = 0.7f;
  pl.Throw(edges, 4 * edgeTries, exact);
  for (int i = 0; i < 16; ++i)
    pl.Throw({{5 + i, 0, t, 0, t}}, int(40.0f * t * t / (params.spacing * params.spacing)), exact);
  // The placement only accepts centres that keep clear; this makes sure of it.
  if (!pl.Violations().empty()) {
    if (error) *error = "the stone layout is not consistent along the borders";
    return false;
  }
  StoneLayout layout;
  layout.tile = t;
  auto convert = [&](int set) {
    std::vector<StoneCentre> v;
    for (std::size_t i = 0; i < pl.sets[set].size(); ++i)
      v.push_back({pl.sets[set][i].x, pl.sets[set][i].y, CentreId(set, int(i))});
    return v;
  };
  layout.corner = convert(kCornerSet);
  for (int k = 0; k < 2; ++k) {
    layout.westEast[k] = convert(WestEastSet(k));
    layout.northSouth[k] = convert(NorthSouthSet(k));
  }
  for (int i = 0; i < 16; ++i) layout.inside[i] = convert(5 + i);
  *out = std::move(layout);
  return true;
}

}  // namespace tilegen
