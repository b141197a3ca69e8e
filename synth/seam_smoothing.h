// Hides what colour step is left across the seams of a picture pieced together from several
// sources: near the seams the picture is solved again in the gradient domain (Pérez, Gangnet and
// Blake 2003), keeping each source's own gradients and, across a seam, the gradient of one of the two
// sources there, so a seam's step spreads over a few texels instead of one. Texels far from
// every seam and pinned texels keep their colours. It knows nothing of tiles or examples.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

struct PiecedPicture {
  int width = 0, height = 0;
  std::vector<int> label;             // which source each texel shows, row by row
  std::vector<std::uint8_t> pinned;   // 1 where the colour must stay as it is
  std::vector<std::array<float, 3>> pinnedColour;  // that colour, row by row; empty: the source's
  // How far from a seam each texel may still be solved again, row by row (at most the reach
  // asked for); empty: the reach asked for everywhere.
  std::vector<std::uint8_t> reach;
  // What source `label` shows at texel (x, y), also a texel beyond the region that shows it.
  std::function<std::array<float, 3>(int label, int x, int y)> colour;
};

// The picture's colours, row by row, with the seams' steps spread over `reach` texels on each side.
std::vector<std::array<float, 3>> SmoothSeams(const PiecedPicture& picture, int reach);

}  // namespace synth
