// The messages between the page and its synthesis worker, a Web Worker that shares no memory with
// the program: a task (a file given to the page, or the example of the start-up options) with the
// file's bytes, and the worker's answers. Plain bytes both ways; an answer is checked whole before
// anything of it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <optional>

#include "image/image.h"
#include "synth/tilings.h"

enum class WorkerTask : std::uint8_t {
  kGivenFile = 0,  // shown as it is when it is a tile set, else made into one
  kExample = 1,    // made into a tile set, whatever it is
};

enum class WorkerAnswerKind : std::uint8_t {
  kTileSet = 0,   // the file is a tile set: its texture levels
  kMade = 1,      // the set made from the picture: its texture levels
  kMaking = 2,    // a photograph: the tiles are being made (more to come)
  kUnusable = 3,  // the file cannot be a tile set: why
  kNotMade = 4,   // no tiles could be made from it: why
};

struct WorkerAnswer {
  WorkerAnswerKind kind = WorkerAnswerKind::kUnusable;
  std::vector<gfx::Image> levels;  // kTileSet, kMade
  std::string reason;              // kUnusable, kNotMade
  std::string scaled;              // how the picture was scaled down to fit the limits, if it was
  synth::Tiling tiling = synth::Tiling::Edge;  // kTileSet, kMade: the set's kind
  // kMade with a second kind asked for: that set's levels and kind, or why it was not made.
  std::vector<gfx::Image> compareLevels;
  synth::Tiling compareTiling = synth::Tiling::Edge;
  std::string compareError;
};

// The kinds a request's sets are made of: the set's, and a second set's to compare it with.
struct WorkerKinds {
  synth::Tiling tiling = synth::Tiling::Edge;
  std::optional<synth::Tiling> compare;
};

std::vector<unsigned char> EncodeWorkerRequest(WorkerTask task, const std::vector<unsigned char>& file,
                                               WorkerKinds kinds = {});
// False for bytes that are no request.
bool DecodeWorkerRequest(const unsigned char* bytes, std::size_t size, WorkerTask* task, std::vector<unsigned char>* file,
                         WorkerKinds* kinds = nullptr);

std::vector<unsigned char> EncodeWorkerAnswer(const WorkerAnswer& answer);
// False for bytes that are no whole answer (an unknown kind, a level whose texels the bytes do not
// hold, anything left over); `answer` is then left as it was.
bool DecodeWorkerAnswer(const unsigned char* bytes, std::size_t size, WorkerAnswer* answer);
