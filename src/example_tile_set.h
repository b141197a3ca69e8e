// Tile sets made inside the program from an example picture (example:FILE, or a dropped file):
// whether a picture already is a tile set, the synthesis into texture levels, and the one worker
// that reads, judges and makes them, one file at a time: newer work stops the work before it.
// Touches no device and prints nothing; tile_set_source.cpp tells the user and shows the result.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "image/file_read.h"
#include "image/image.h"
#include "image/image_load.h"
#include "synth/stop_flag.h"
#include "synth/tilings.h"

// True when the picture, as the loader's levels, meets the matching rules well enough to be shown
// as a tile set as it is (a photograph does not). Judged on its largest level of at most 256
// texels a side, so a large file costs little; one too small to judge counts as a tile set.
bool IsTileSetPicture(const std::vector<gfx::Image>& levels);

// The sides of a set's texture levels: the two-colour edge set's stretched to powers of two as
// any picture's, the other kinds' kept as they are, so that their tiles keep their texels (nine
// tiles a side fit no power of two) and their memory is as their size says.
gfx::TextureSides TextureSidesOf(synth::Tiling tiling);

// Whether a file's text entries name its kind (synth::kTilingKeyword); a file that does not is
// taken as it always was: an edge set of two colours, or for a drop a photograph when its tiles
// do not match.
bool NamesItsTiling(const std::vector<gfx::PngText>& texts);
// A set's file that names its kind, judged: the kind named (into `tiling`), the file's own
// picture's sides against the kind's grid and its tiles against the kind's matching rules. False
// with a one-line reason (without the path) naming what is wrong: the unknown kind, the size, or
// the tile and the rule it breaks. A file without the entry is the edge kind, unjudged.
bool JudgeTileSetKind(const std::vector<gfx::PngText>& texts, const gfx::Image& picture, synth::Tiling* tiling,
                      std::string* error);

// The example picture in the file at `path`, as decoded; one larger than the image limits is
// scaled down to fit them, `scaled` saying so (else it is left empty), and with `texts` the
// file's text entries. False with a one-line reason (without the path) when the file cannot be
// read or is not an image.
bool ReadExamplePicture(const std::string& path, gfx::Image* picture, std::string* error, std::string* scaled,
                        std::vector<gfx::PngText>* texts = nullptr);

// The tile set of `tiling`'s kind made from `example` by the synthesis at its default options, as
// texture levels. False with a one-line reason when it cannot be made (an example too small for
// the tiles), or with synth::kStoppedError once `stop` is set.
bool MakeExampleTileSet(const gfx::Image& example, std::vector<gfx::Image>* levels, std::string* error,
                        const synth::StopFlag* stop = nullptr, synth::Tiling tiling = synth::Tiling::Edge);

// Starts the work on the file at `path` on the worker thread and stops the work that runs (its
// result never comes; what it holds is freed before this work takes memory of its own). A drop
// (`judge`) is read and judged first, and only a picture that is no tile set is made into one;
// example:FILE's picture always is; a set is made of `tiling`'s kind. A drop whose file names its
// kind is a tile set of that kind or refused (JudgeTileSetKind). A build without threads (a
// page) hands the work to a Web Worker of its own instead (src/synthesis_worker.h).
// With `compareTiling`, a set made is made twice, the second time of that kind.
void StartTileSetWork(const std::string& path, bool judge, synth::Tiling tiling = synth::Tiling::Edge,
                      std::optional<synth::Tiling> compareTiling = std::nullopt);
// Once per work: its path, when it is known that a set is being made from it.
std::optional<std::string> TakeStartedSynthesis();
// What the newest work came to, once, when it has finished.
struct FinishedSynthesis {
  enum class Outcome : std::uint8_t {
    kTileSet,     // a drop that is a tile set as it is: to be shown from its file, or its levels
    kUnreadable,  // a drop that cannot be read or loaded
    kMade,        // the set made from the picture
    kNotMade,     // the picture cannot be made into a set (or example:FILE's cannot be read)
  };
  std::string path;
  bool dropped = false;  // the work was a drop's (else example:FILE's)
  Outcome outcome = Outcome::kNotMade;
  std::vector<gfx::Image> levels;  // kMade, kTileSet
  std::string error;               // kUnreadable, kNotMade
  std::string scaled;              // how the picture was scaled down to fit the limits, if it was
  synth::Tiling tiling = synth::Tiling::Edge;  // kMade, kTileSet: the set's kind
  // kMade with a second kind asked for (compare:KIND): the second set made from the same picture
  // and its kind, or why it could not be made (the first set stands either way).
  std::vector<gfx::Image> compareLevels = {};
  synth::Tiling compareTiling = synth::Tiling::Edge;
  std::string compareError = {};
  std::optional<gfx::FileIdentity> identity = {};  // kTileSet: the file as it was before it was read
};
std::optional<FinishedSynthesis> TakeFinishedSynthesis();
// The whole work on the file at `path` on the calling thread, as the worker does it: read, judged
// when `judge`, and made into a set where it is to be; `making` is called once it is known that a
// set is being made. The result's `path` is `path`.
FinishedSynthesis DoTileSetWork(const std::string& path, bool judge, const synth::StopFlag* stop,
                                const std::function<void()>& making, synth::Tiling tiling = synth::Tiling::Edge,
                                std::optional<synth::Tiling> compareTiling = std::nullopt);
// True while the newest work has not finished.
bool IsExampleSynthesisRunning();
// Stops the work that runs and forgets what waits (the program's end); returns once the worker
// is idle (which its checks between steps make quick) or `seconds` have passed: whether it is.
bool StopExampleSyntheses(double seconds = 0);
// Waits until the newest work has finished (its result then waits for TakeFinishedSynthesis).
void WaitForExampleSyntheses();
