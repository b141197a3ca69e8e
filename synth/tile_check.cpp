// The seam measure of a tile set: border steps of all legal tile pairs against inner steps, and
// per tile side, so that a set whose borders show is told by the tile and the rule it breaks.
// Relies on the kinds' packing tables (synth/tilings.h); it does not look at colours' meaning.
#include "synth/tile_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace synth {
namespace {

enum Side { kWestSide, kEastSide, kNorthSide, kSouthSide };
constexpr const char* kSideName[4] = {"west", "east", "north", "south"};
constexpr Side kFacing[4] = {kEastSide, kWestSide, kSouthSide, kNorthSide};

// The colours of packed tile (column, row) along one side: an edge kind's one colour, or the corner
// kind's two corners there, the northern or western one first (nw and sw on the west side).
struct SideColours {
  int first = 0, second = -1;
  bool operator==(const SideColours&) const = default;
};

SideColours ColoursOf(Tiling tiling, int column, int row, Side side) {
  if (tiling == Tiling::Corner) {
    const TileCorners c = CornersOfTile(column, row);
    switch (side) {
      case kWestSide: return {c.nw, c.sw};
      case kEastSide: return {c.ne, c.se};
      case kNorthSide: return {c.nw, c.ne};
      case kSouthSide: return {c.sw, c.se};
    }
  }
  const TileEdges e = EdgesOfTile(tiling, column, row);
  switch (side) {
    case kWestSide: return {e.west};
    case kEastSide: return {e.east};
    case kNorthSide: return {e.north};
    case kSouthSide: break;
  }
  return {e.south};
}

// The steps across one tile side's borders with every tile the lookup may place beyond it.
struct SideSteps {
  long sum = 0, count = 0;
  long over = 0;  // steps larger than any inside the tiles
  int worst = 0;
  void Add(int step, int innerWorst) {
    sum += step;
    ++count;
    over += step > innerWorst;
    worst = std::max(worst, step);
  }
  double Mean() const { return count ? double(sum) / double(count) : 0.0; }
};

std::string Describe(Tiling tiling, int column, int row, Side side) {
  const SideColours c = ColoursOf(tiling, column, row, side);
  char text[240];
  if (tiling == Tiling::Corner)
    std::snprintf(text, sizeof text,
                  "the tile in column %d, row %d breaks the rule that its %s edge (corners %d and %d) continues "
                  "into the %s edge of every tile with those corners",
                  column, row, kSideName[side], c.first, c.second, kSideName[kFacing[side]]);
  else
    std::snprintf(text, sizeof text,
                  "the tile in column %d, row %d breaks the rule that its %s edge (colour %d) continues into the %s "
                  "edge of every tile of that colour",
                  column, row, kSideName[side], c.first, kSideName[kFacing[side]]);
  return text;
}

}  // namespace

int TexelStep(std::uint32_t a, std::uint32_t b) {
  int dr = std::abs(int(gfx::RedOf(a)) - int(gfx::RedOf(b)));
  int dg = std::abs(int(gfx::GreenOf(a)) - int(gfx::GreenOf(b)));
  int db = std::abs(int(gfx::BlueOf(a)) - int(gfx::BlueOf(b)));
  return std::max({dr, dg, db});
}

StepStats StepCounts::Summary() const {
  StepStats s;
  long n = 0;
  long long sum = 0;
  for (int v = 0; v < 256; ++v) n += count[std::size_t(v)], sum += (long long)v * count[std::size_t(v)];
  if (n == 0) return s;
  s.count = n;
  // The step at rank min(n - 1, n * 99 / 100) in order, and the largest.
  const long rank = std::min(n - 1, n * 99 / 100);
  long seen = 0;
  bool p99 = false;
  for (int v = 0; v < 256; ++v) {
    if (count[std::size_t(v)] == 0) continue;
    seen += count[std::size_t(v)];
    if (!p99 && seen > rank) s.p99 = v, p99 = true;
    s.worst = v;
  }
  s.mean = double(sum) / double(n);
  return s;
}

bool JudgeSeamless(const StepStats& border, const StepStats& inner, const StepStats& nearBorder) {
  return border.count > 0 && border.worst <= inner.worst && border.mean <= 1.2 * nearBorder.mean;
}

std::string TileSetSizeProblem(const gfx::Image& image, Tiling tiling) {
  const int n = TilesPerSide(tiling);
  if (image.width < 2 * n || image.height < 2 * n || image.width % n != 0 || image.height % n != 0)
    return "the image's sides must be multiples of " + std::to_string(n) + ", at least " + std::to_string(2 * n);
  return {};
}

bool CheckTileSet(const gfx::Image& image, SeamReport* report, std::string* error, Tiling tiling) {
  if (std::string problem = TileSetSizeProblem(image, tiling); !problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  const int n = TilesPerSide(tiling), tiles = n * n;
  const int tw = image.width / n, th = image.height / n;
  StepCounts border, inner, nearBorder;
  std::vector<std::array<SideSteps, 4>> sides(static_cast<std::size_t>(tiles));

  // Inner neighbours; those one texel in from a border also count as the border's reference.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if ((x + 1) % tw != 0) {
        const int step = TexelStep(image.at(x, y), image.at(x + 1, y));
        inner.Add(step);
        if (x % tw == 0 || x % tw == tw - 2) nearBorder.Add(step);
      }
      if ((y + 1) % th != 0) {
        const int step = TexelStep(image.at(x, y), image.at(x, y + 1));
        inner.Add(step);
        if (y % th == 0 || y % th == th - 2) nearBorder.Add(step);
      }
    }
  const int innerWorst = int(inner.Summary().worst);
  // Tile A beside tile B wherever A's side and B's facing side carry the same colours: A's last
  // column against B's first for east-west pairs, A's last row against B's first for north-south.
  for (int a = 0; a < tiles; ++a)
    for (int b = 0; b < tiles; ++b) {
      const int ca = a % n, ra = a / n, cb = b % n, rb = b / n;
      if (ColoursOf(tiling, ca, ra, kEastSide) == ColoursOf(tiling, cb, rb, kWestSide))
        for (int y = 0; y < th; ++y) {
          const int step = TexelStep(image.at(ca * tw + tw - 1, ra * th + y), image.at(cb * tw, rb * th + y));
          border.Add(step);
          sides[std::size_t(a)][kEastSide].Add(step, innerWorst);
          sides[std::size_t(b)][kWestSide].Add(step, innerWorst);
        }
      if (ColoursOf(tiling, ca, ra, kSouthSide) == ColoursOf(tiling, cb, rb, kNorthSide))
        for (int x = 0; x < tw; ++x) {
          const int step = TexelStep(image.at(ca * tw + x, ra * th + th - 1), image.at(cb * tw + x, rb * th));
          border.Add(step);
          sides[std::size_t(a)][kSouthSide].Add(step, innerWorst);
          sides[std::size_t(b)][kNorthSide].Add(step, innerWorst);
        }
    }
  report->border = border.Summary();
  report->inner = inner.Summary();
  report->nearBorder = nearBorder.Summary();
  report->seamless = JudgeSeamless(report->border, report->inner, report->nearBorder);
  report->brokenRule.clear();
  if (report->seamless || report->border.count == 0) return true;

  // The tile side whose borders show most: when borders step more than anything inside the
  // tiles, the side with the most such steps, else the one whose steps are largest on average
  // (which also tells, of the two sides of a border, the one that steps at every partner).
  const bool byWorst = report->border.worst > report->inner.worst;
  int tile = 0, side = 0;
  std::pair<double, double> most{-1, -1};
  for (int k = 0; k < tiles; ++k)
    for (int s = 0; s < 4; ++s) {
      const SideSteps& steps = sides[std::size_t(k)][std::size_t(s)];
      const std::pair<double, double> v{byWorst ? double(steps.over) : 0.0, steps.Mean()};
      if (steps.count > 0 && v > most) most = v, tile = k, side = s;
    }
  const SideSteps& worst = sides[std::size_t(tile)][std::size_t(side)];
  char figures[200];
  if (byWorst)
    std::snprintf(figures, sizeof figures, ": a step of %d across that border, where no step inside the tiles is above %.0f",
                  worst.worst, report->inner.worst);
  else
    std::snprintf(figures, sizeof figures,
                  ": steps of %.1f on average across that border, against %.1f next to the borders inside the tiles",
                  worst.Mean(), report->nearBorder.mean);
  report->brokenRule = Describe(tiling, tile % n, tile / n, Side(side)) + figures;
  return true;
}

}  // namespace synth
