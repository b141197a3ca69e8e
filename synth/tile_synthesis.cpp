// Tile-set synthesis: the example (the caller's, or the built-in stone texture) at its scale, then
// the example-based Wang tiles.
#include "synth/tile_synthesis.h"

#include <cmath>
#include <vector>
#include "gfx/image_resize.h"
#include "synth/example_synthesis.h"
#include "synth/stone_example.h"

namespace synth {

bool ScaleExample(const gfx::Image& in, double scale, gfx::Image* out, std::string* error) {
  if (scale == 1.0) {
    *out = in;
    return true;
  }
  const double sw = std::round(in.width * scale), sh = std::round(in.height * scale);
  if (!(scale > 0) || sw < 1 || sh < 1 || sw * sh > double(1 << 26)) {
    if (error) *error = "the example scaled by " + std::to_string(scale) + " is out of reach";
    return false;
  }
  const int w = int(sw), h = int(sh);
  *out = gfx::Image(w, h);
  if (!gfx::ResizeImage(in, out, gfx::ResizeFilter::kTriangle)) {
    *out = gfx::Image();
    if (error) *error = "cannot scale the example";
    return false;
  }
  for (std::uint32_t& texel : out->texels) texel |= 0xFF000000u;  // colours only
  return true;
}

bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error) {
  if (options.size < 16 || options.size % 4 != 0 || options.size > 8192) {
    if (error) *error = "the size must be a multiple of 4 from 16 to 8192";
    return false;
  }
  const int tile = options.size / 4;
  gfx::Image example;
  std::vector<float> stoneCover;
  ExampleSynthesisOptions synthesis;
  if (options.example) {
    if (!ScaleExample(*options.example, options.scale, &example, error)) return false;
  } else {
    if (!MakeStoneExample(StoneExampleSide(tile), tile, options.seed, &example, &stoneCover, error)) return false;
    synthesis.solid = &stoneCover;  // cuts between stones, not through them
  }
  synthesis.tile = tile;
  synthesis.seed = options.seed;
  // The stones need room for the cuts to find the joints between them.
  synthesis.band = std::max(1, tile * (options.example ? 6 : 10) / 64);
  return SynthesizeFromExample(example, synthesis, out, error);
}

}  // namespace synth
