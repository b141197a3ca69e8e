// Wang tiles from an example image, after Cohen, Shade, Hiller and Deussen 2003, with the seams
// of Kwatra et al. 2003: each edge colour is one diamond-shaped sample of the example whose
// diagonal is the tile edge, a few texels of one corner sample where edge lines meet at a tile
// corner, and each tile's inside a patch of its own brightness stratum of the example joined to
// them by a minimum graph cut. Only the texels on a tile's edge line are fixed by its edge colour;
// the cut finds the rest. The 16 tiles are made side by side. Works on gfx::Image in memory; it
// reads and writes no files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "image/image.h"
#include "synth/source_map.h"
#include "synth/stop_flag.h"
#include "synth/tilings.h"

namespace synth {

struct ExampleSynthesisOptions {
  int tile = 64;           // the tile's side in texels
  Tiling tiling = Tiling::Edge;  // the kind of set (synth/tilings.h)
  std::uint32_t seed = 1;  // varies which samples are taken
  // Optional, one value per example texel: 1 inside solid things a cut should not join to
  // others (stones), 0 in the gaps between them. Cuts then keep to the gaps where they can.
  const std::vector<float>* solid = nullptr;
  // Threads that make the tiles side by side: 0, one per core, fewer for large tiles, whose cuts
  // take memory (5 for 256-texel tiles); 1, the calling thread alone. The set is the same
  // whatever the number.
  int threads = 0;
  // Called now and then with the share of the work done (0 to 1), on the calling thread.
  std::function<void(double)> progress;
  // Set from another thread: the synthesis gives up between tiles and their long steps.
  const StopFlag* stop = nullptr;
};

// The smallest side an example must have for tiles of side `tile`.
int MinimumExampleSide(int tile);

// The 4 x 4 tile set (4 tile x 4 tile texels, alpha 0xFF) made from `example`, taken at its own
// scale, and where each texel came from in the example (when `source` is given). False with
// `error` set when the example is too small for the tile size, or kStoppedError once
// options.stop is set.
bool SynthesizeFromExample(const gfx::Image& example, const ExampleSynthesisOptions& options, gfx::Image* out,
                           std::string* error, SourceMap* source = nullptr);

}  // namespace synth
