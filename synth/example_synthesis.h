// Wang tiles from an example image, after Cohen, Shade, Hiller and Deussen 2003: one diamond-shaped
// sample of the example per edge colour, centred on the tile edges, so that each tile's border comes
// from the samples of its four colours; each tile's inside a further sample of the example of its
// own, joined to the border by minimum-error boundary cuts, so only a narrow band along each edge is
// shared. Samples are chosen to keep the example's colour, contrast and large-scale variation.
// Works on gfx::Image in memory; it reads and writes no files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gfx/image.h"

namespace synth {

struct ExampleSynthesisOptions {
  int tile = 64;           // the tile's side in texels
  std::uint32_t seed = 1;  // varies which samples are taken
  int band = 6;            // how far from its edge a cut may lie, in texels
  // Optional, one value per example texel: 1 inside solid things a cut must not join to others
  // (stones), 0 in the gaps between them. Cuts then keep to the gaps where they can.
  const std::vector<float>* solid = nullptr;
};

// The smallest side an example must have for tiles of side `tile`.
int MinimumExampleSide(int tile);

// The 4 x 4 tile set (4 tile x 4 tile texels, alpha 0xFF) made from `example`, taken at its own
// scale. False with `error` set when the example is too small for the tile size.
bool SynthesizeFromExample(const gfx::Image& example, const ExampleSynthesisOptions& options, gfx::Image* out,
                           std::string* error);

}  // namespace synth
