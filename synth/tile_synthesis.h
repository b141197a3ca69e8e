// Makes a Wang tile set of any kind (synth/tilings.h) that obeys its matching rules from an example
// image, or, without one, from the built-in stone texture. Relies on the example-based synthesis and image/image_resize;
// it writes no files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "image/image.h"
#include "synth/source_map.h"
#include "synth/stop_flag.h"
#include "synth/tilings.h"

namespace synth {

struct TileSetOptions {
  Tiling tiling = Tiling::Edge;         // the kind of set: 16 edge tiles, 16 corner tiles or 81
                                        // three-colour edge tiles (synth/tilings.h)
  int size = 0;                         // the image's side, a multiple of the kind's tiles per side
                                        // n (4 or 9) from 4 n to LargestSetSide; 0: n tiles of the
                                        // size the example's structures need (64 texels for the
                                        // stone texture)
  std::uint32_t seed = 1;               // varies the stone texture and the samples taken
  const gfx::Image* example = nullptr;  // null: the built-in stone texture
  double scale = 1;                     // example pixels per tile-set texel is 1 / scale
  int threads = 0;                      // threads making the tiles: 0, one per core; 1, the caller's only
  std::function<void(double)> progress; // called now and then with the share done (0 to 1)
  const StopFlag* stop = nullptr;       // set from another thread: the synthesis gives up
};

// What the synthesis chose, and what the caller should know.
struct TileSetReport {
  int tile = 0;                   // the tile's side in texels
  double structureSize = 0;       // the example's, in texels (see StructureSize; 0 for the stone texture)
  std::string warning;            // empty, or one line: the example is small for its tiles or its structures
};

// The largest side of a set of `tiling`'s kind: 512 tiles of 4, or the largest multiple of 9 that
// the program still loads (4095; kMaxImageTexels), for edge and corner sets 2048.
int LargestSetSide(Tiling tiling);

// The smallest and the largest tile the chooser takes, and the step between its sizes. (Larger
// tiles cost a graph cut of their area on each of the threads at once, and a set past 1024
// texels a side, for what an example of more than 768 pixels holds three times.)
inline constexpr int kSmallestChosenTile = 64;
inline constexpr int kLargestChosenTile = 256;
inline constexpr int kTileStep = 8;

// The tile side for an example: the largest multiple of 8 that the example holds three times
// each way (so that the tiles' patches can differ), but no larger than two and a half times the
// example's structures (see StructureSize) and four and a half times their length (see
// StructureLength) need, never below 64 and never above 256. `warning` (when given) is
// set when the example holds fewer than three such tiles each way, naming both sizes, or when its
// structures are larger than the tile can hold twice.
// A set `stop` ends the measurement early (the size then means nothing).
int ChooseTileSize(const gfx::Image& example, double* structureSize = nullptr, std::string* warning = nullptr,
                   const StopFlag* stop = nullptr);

// How large the example's things are, in texels: the lag at which its luminance autocorrelation
// first falls below 0.1, the larger of the horizontal and the vertical one (at most half the
// example's side). A wall of 60-texel stones measures about 50; fine grain a few texels.
double StructureSize(const gfx::Image& example, const StopFlag* stop = nullptr);

// How far the example's things reach along their longest axis, in texels: on its luminance
// smoothed over 5 x 5 texels (blocks of texels for an example larger than 1024 pixels), the
// longest of the lags, along 24 directions, at which the autocorrelation first falls below 0.05,
// at most 256. Long furrows of bark measure about 36 though their width decorrelates within 10;
// fine grain about 13.
double StructureLength(const gfx::Image& example, const StopFlag* stop = nullptr);

// The example as the synthesis takes it: resized by `scale` (itself when scale is 1).
// False with `error` set when the scaled size is out of reach.
bool ScaleExample(const gfx::Image& example, double scale, gfx::Image* out, std::string* error);

// The tile set as an image of n x n tiles of its kind, alpha 0xFF. False with `error` set on bad
// options or an example too small for the tiles, or kStoppedError once options.stop is set.
bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error);
// The same, with where each texel came from in the example the synthesis took (the caller's at
// its scale, or the stone picture).
bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, SourceMap* source, std::string* error,
                 TileSetReport* report = nullptr);

}  // namespace synth
