// The seam measure of a tile set: border steps of all legal tile pairs against inner steps.
// Relies on the layout's edge colours (synth/tile_layout.h); it does not look at colours' meaning.
#include "synth/tile_check.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>
#include "synth/tile_layout.h"

namespace synth {

int TexelStep(std::uint32_t a, std::uint32_t b) {
  int dr = std::abs(int(gfx::RedOf(a)) - int(gfx::RedOf(b)));
  int dg = std::abs(int(gfx::GreenOf(a)) - int(gfx::GreenOf(b)));
  int db = std::abs(int(gfx::BlueOf(a)) - int(gfx::BlueOf(b)));
  return std::max({dr, dg, db});
}

StepStats Summarize(std::vector<int>& steps) {
  StepStats s;
  if (steps.empty()) return s;
  std::sort(steps.begin(), steps.end());
  s.count = long(steps.size());
  s.worst = steps.back();
  s.p99 = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
  s.mean = double(std::accumulate(steps.begin(), steps.end(), 0LL)) / double(steps.size());
  return s;
}

bool JudgeSeamless(const StepStats& border, const StepStats& inner, const StepStats& nearBorder) {
  return border.count > 0 && border.worst <= inner.worst && border.mean <= 1.2 * nearBorder.mean;
}

bool CheckTileSet(const gfx::Image& image, SeamReport* report, std::string* error) {
  if (image.width < 8 || image.height < 8 || image.width % 4 != 0 || image.height % 4 != 0) {
    if (error) *error = "the image's sides must be multiples of 4, at least 8";
    return false;
  }
  const int tw = image.width / 4, th = image.height / 4;
  std::vector<int> border, inner, nearBorder;

  // East-west pairs: tile A's last column against tile B's first, whenever A's east colour is
  // B's west colour; the rows of A and B are free.
  for (int ca = 0; ca < 4; ++ca)
    for (int cb = 0; cb < 4; ++cb) {
      if (kColumnEast[ca] != kColumnWest[cb]) continue;
      for (int ra = 0; ra < 4; ++ra)
        for (int rb = 0; rb < 4; ++rb)
          for (int y = 0; y < th; ++y)
            border.push_back(TexelStep(image.at(ca * tw + tw - 1, ra * th + y), image.at(cb * tw, rb * th + y)));
    }
  // North-south pairs likewise: A's last row against B's first.
  for (int ra = 0; ra < 4; ++ra)
    for (int rb = 0; rb < 4; ++rb) {
      if (kRowSouth[ra] != kRowNorth[rb]) continue;
      for (int ca = 0; ca < 4; ++ca)
        for (int cb = 0; cb < 4; ++cb)
          for (int x = 0; x < tw; ++x)
            border.push_back(TexelStep(image.at(ca * tw + x, ra * th + th - 1), image.at(cb * tw + x, rb * th)));
    }
  // Inner neighbours; those one texel in from a border also count as the border's reference.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if ((x + 1) % tw != 0) {
        const int step = TexelStep(image.at(x, y), image.at(x + 1, y));
        inner.push_back(step);
        if (x % tw == 0 || x % tw == tw - 2) nearBorder.push_back(step);
      }
      if ((y + 1) % th != 0) {
        const int step = TexelStep(image.at(x, y), image.at(x, y + 1));
        inner.push_back(step);
        if (y % th == 0 || y % th == th - 2) nearBorder.push_back(step);
      }
    }
  report->border = Summarize(border);
  report->inner = Summarize(inner);
  report->nearBorder = Summarize(nearBorder);
  report->seamless = JudgeSeamless(report->border, report->inner, report->nearBorder);
  return true;
}

}  // namespace synth
