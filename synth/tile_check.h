// Measures a Wang tile set of any kind (synth/tilings.h) against its matching rules: the colour
// steps across the borders of every tile pair the lookup can place side by side, next to the steps
// between neighbours inside tiles, and which tile breaks which rule when the borders show.
// Relies on gfx::Image; it reads no files and changes nothing.
#pragma once
#include <array>
#include <string>
#include "image/image.h"
#include "synth/tilings.h"

namespace synth {

struct StepStats {
  double worst = 0;   // largest step
  double p99 = 0;     // 99th percentile
  double mean = 0;
  long count = 0;
};

struct SeamReport {
  StepStats border;  // across the shared edge of every legal east-west and north-south pair
  StepStats inner;   // between horizontal and vertical neighbours inside the same tile
  StepStats nearBorder;  // inner steps across the first and last two texel columns and rows of
                         // each tile: the same region as the border steps, one texel further in
  bool seamless = false;
  // Empty when seamless; else one sentence naming the tile whose border shows most and the rule
  // of its kind that the border breaks, with its steps.
  std::string brokenRule;
};

// The step between two texels: the largest difference of one channel (red, green, blue), 0..255.
int TexelStep(std::uint32_t a, std::uint32_t b);

// Steps counted by their value (0..255), and their summary.
struct StepCounts {
  std::array<long, 256> count{};
  void Add(int step) { ++count[std::size_t(step)]; }
  StepStats Summary() const;
};

// Seamless when no border step is larger than the largest step inside the tiles, and the border
// steps are on average at most 1.2 times the inner steps next to the borders. (Percentiles are
// reported but not judged: the border steps come from only a few distinct edge lines, so one
// sharp feature on one of them moves a percentile, not the mean.)
bool JudgeSeamless(const StepStats& border, const StepStats& inner, const StepStats& nearBorder);

// What a set of `tiling`'s kind must measure: sides multiples of its tiles per side (4 or 9), with
// tiles of at least 2 texels. Empty when `image` does; else the reason.
std::string TileSetSizeProblem(const gfx::Image& image, Tiling tiling = Tiling::Edge);

// Checks an image as a set of `tiling`'s kind. False with `error` set when its size does not fit
// the kind (TileSetSizeProblem).
bool CheckTileSet(const gfx::Image& image, SeamReport* report, std::string* error, Tiling tiling = Tiling::Edge);

}  // namespace synth
