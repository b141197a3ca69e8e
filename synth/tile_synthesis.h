// Makes a 4 x 4 Wang tile set that obeys the matching rules from an example image, or, without
// one, from the built-in stone texture. Relies on the example-based synthesis and image/image_resize;
// it writes no files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "image/image.h"
#include "synth/source_map.h"
#include "synth/stop_flag.h"

namespace synth {

struct TileSetOptions {
  int size = 0;                         // the image's side, a multiple of 4 from 16 to 2048; 0: four
                                        // tiles of the size the example's structures need (256 for
                                        // the stone texture)
  std::uint32_t seed = 1;               // varies the stone texture and the samples taken
  const gfx::Image* example = nullptr;  // null: the built-in stone texture
  double scale = 1;                     // example pixels per tile-set texel is 1 / scale
  std::function<void(double)> progress; // called now and then with the share done (0 to 1)
  const StopFlag* stop = nullptr;       // set from another thread: the synthesis gives up
};

// What the synthesis chose, and what the caller should know.
struct TileSetReport {
  int tile = 0;                   // the tile's side in texels
  double correlationLength = 0;   // the example's, in texels (0 for the stone texture)
  std::string warning;            // empty, or one line: the example is small for its structures
};

// The tile side for an example: at least two and a half times its correlation length (see
// CorrelationLength), a power of two from 64 to 256, and above 64 only as far as the example
// holds three tiles each way, so that the tiles' patches can differ. `warning` (when given) is
// set when the example is too small for its own structures.
// A set `stop` ends the measurement early (the size then means nothing).
int ChooseTileSize(const gfx::Image& example, double* correlationLength = nullptr, std::string* warning = nullptr,
                   const StopFlag* stop = nullptr);

// How far the example's luminance stays alike: the sum of its positive autocorrelation over lags
// 1 to a quarter of its side, the larger of the horizontal and the vertical sum, in texels.
double CorrelationLength(const gfx::Image& example, const StopFlag* stop = nullptr);

// The example as the synthesis takes it: resized by `scale` (itself when scale is 1).
// False with `error` set when the scaled size is out of reach.
bool ScaleExample(const gfx::Image& example, double scale, gfx::Image* out, std::string* error);

// The tile set as an image of 4 x 4 tiles, alpha 0xFF. False with `error` set on bad options or
// an example too small for the tiles, or kStoppedError once options.stop is set.
bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error);
// The same, with where each texel came from in the example the synthesis took (the caller's at
// its scale, or the stone picture).
bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, SourceMap* source, std::string* error,
                 TileSetReport* report = nullptr);

}  // namespace synth
