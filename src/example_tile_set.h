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
#include "image/image.h"
#include "synth/stop_flag.h"

// True when the picture, as the loader's levels, meets the matching rules well enough to be shown
// as a tile set as it is (a photograph does not). Judged on its largest level of at most 256
// texels a side, so a large file costs little; one too small to judge counts as a tile set.
bool IsTileSetPicture(const std::vector<gfx::Image>& levels);

// The example picture in the file at `path`, as decoded; one larger than the image limits is
// scaled down to fit them, `scaled` saying so (else it is left empty). False with a one-line
// reason (without the path) when the file cannot be read or is not an image.
bool ReadExamplePicture(const std::string& path, gfx::Image* picture, std::string* error, std::string* scaled);

// The tile set made from `example` by the synthesis at its default options, as texture levels.
// False with a one-line reason when it cannot be made (an example too small for the tiles), or
// with synth::kStoppedError once `stop` is set.
bool MakeExampleTileSet(const gfx::Image& example, std::vector<gfx::Image>* levels, std::string* error,
                        const synth::StopFlag* stop = nullptr);

// Starts the work on the file at `path` on the worker thread and stops the work that runs (its
// result never comes; what it holds is freed before this work takes memory of its own). A drop
// (`judge`) is read and judged first, and only a picture that is no tile set is made into one;
// example:FILE's picture always is. A build without threads (a page) hands the work to a Web
// Worker of its own instead (src/synthesis_worker.h).
void StartTileSetWork(const std::string& path, bool judge);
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
};
std::optional<FinishedSynthesis> TakeFinishedSynthesis();
// The whole work on the file at `path` on the calling thread, as the worker does it: read, judged
// when `judge`, and made into a set where it is to be; `making` is called once it is known that a
// set is being made. The result's `path` is `path`.
FinishedSynthesis DoTileSetWork(const std::string& path, bool judge, const synth::StopFlag* stop,
                                const std::function<void()>& making);
// True while the newest work has not finished.
bool IsExampleSynthesisRunning();
// Stops the work that runs and forgets what waits (the program's end); returns once the worker
// is idle (which its checks between steps make quick) or `seconds` have passed: whether it is.
bool StopExampleSyntheses(double seconds = 0);
// Waits until the newest work has finished (its result then waits for TakeFinishedSynthesis).
void WaitForExampleSyntheses();
