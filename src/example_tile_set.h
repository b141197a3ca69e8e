// Tile sets made inside the program from an example picture (example:FILE, or a dropped photograph):
// whether a picture already is a tile set, the synthesis into texture levels, and the syntheses
// of dropped photographs, each on a worker thread of its own, of which only the newest counts.
// Touches no device and prints nothing; tile_set_source.cpp tells the user and shows the result.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "image/image.h"

// True when the picture, as the loader's levels, meets the matching rules well enough to be shown
// as a tile set as it is (a photograph does not). Judged on its largest level of at most 256
// texels a side, so a large file costs little; one too small to judge counts as a tile set.
bool IsTileSetPicture(const std::vector<gfx::Image>& levels);

// The example picture in the file at `path`, as decoded. False with a one-line reason (without
// the path) when the file cannot be read or is not an image.
bool ReadExamplePicture(const std::string& path, gfx::Image* picture, std::string* error);

// The tile set made from `example` by the synthesis at its default options, as texture levels.
// False with a one-line reason when it cannot be made (an example too small for the tiles).
bool MakeExampleTileSet(const gfx::Image& example, std::vector<gfx::Image>* levels, std::string* error);

// Starts making a tile set from `example` (read from `path`) on a worker thread. A newer start,
// or ForgetExampleSyntheses, makes the results of those started before it count for nothing.
void StartExampleSynthesis(const std::string& path, gfx::Image example);
// What the newest synthesis made, once, when it has finished and still counts.
struct FinishedSynthesis {
  std::string path;
  bool made = false;
  std::vector<gfx::Image> levels;  // when made
  std::string error;               // when not
};
std::optional<FinishedSynthesis> TakeFinishedSynthesis();
// True while the newest synthesis runs and still counts.
bool IsExampleSynthesisRunning();
// The tile set was chosen otherwise (a dropped tile set): what runs now counts for nothing.
void ForgetExampleSyntheses();
// Waits until every worker has ended (device destruction, so none outlives the program's end);
// the newest result stays for TakeFinishedSynthesis.
void WaitForExampleSyntheses();
