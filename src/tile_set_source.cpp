// Where the tile set comes from: a set made from an example picture (example:FILE or a dropped
// photograph), else the file named on the command line or dropped on the window, else the media
// search's "wang.bmp"; and its images, decoded on any thread. A dropped file is tried with the
// loader first, so one that cannot be shown leaves the current tile set in place.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/media_search.h"
#include "image/image_file.h"
#include "image/image_load.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/example_tile_set.h"
#include "src/random_edge_map.h"

namespace {

// FindTileSet's search; what it tells the user goes to *report instead of stderr, or, for a
// missing g_TileSetPath, to *missing as the message that names it.
gfx::Status LocateTileSet(std::string* path, std::string* report, std::string* missing) {
  if (g_TileSetPath.empty()) {
    const fw::MediaSearchContext context = fw::CurrentMediaSearchContext();
    const gfx::Status status = fw::FindMediaFile(context, "wang.bmp", 260, path);
    if (status == gfx::kErrMediaNotFound) *report = fw::MediaNotFoundReport(context, "wang.bmp");
    return status;
  }
  struct stat info;
  if (::stat(g_TileSetPath.c_str(), &info) != 0) {
    *missing = "Could not find the tile set " + g_TileSetPath + ": " + std::strerror(errno) + ".";
    return gfx::kErrMediaNotFound;
  }
  *path = g_TileSetPath;
  return gfx::kOk;
}

// A refused file's lines on the overlay, until PassTileSetNote takes them away (or the next drop
// replaces them).
void ShowRefusal(std::vector<std::string> lines) {
  g_TileSetNote = std::move(lines);
  g_bTileSetNotePasses = true;
  g_fTileSetNoteShown = -1.0;
}

// The line that a synthesis is running, until it ends.
void ShowProgress(std::string line) {
  g_TileSetNote = {std::move(line)};
  g_bTileSetNotePasses = false;
}

// The overlay names a dropped file without its folders.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

gfx::Status FindTileSet(std::string* path) {
  std::string report, missing;
  const gfx::Status status = LocateTileSet(path, &report, &missing);
  if (!missing.empty()) report = "wangtiles: " + missing + "\n";
  std::fputs(report.c_str(), stderr);
  return status;
}

namespace {

// The set of the file last shown, decoded, and which file it came from as it was then.
struct KeptTileSet {
  std::string path;
  gfx::FileIdentity identity;
  std::vector<gfx::Image> levels;
  synth::Tiling tiling = synth::Tiling::Edge;
};
std::optional<KeptTileSet> g_KeptTileSet;

}  // namespace

TileSetImages LoadTileSetImages() {
  TileSetImages tileSet;
  if (!g_ExampleTileSet.empty()) {
    tileSet.found = tileSet.loaded = gfx::kOk;
    tileSet.madeFromExample = true;  // its levels are g_ExampleTileSet's, not copied
    tileSet.tiling = g_ExampleTileSetTiling;
    return tileSet;
  }
  tileSet.found = LocateTileSet(&tileSet.path, &tileSet.searchReport, &tileSet.missingFile);
  if (gfx::Failed(tileSet.found)) return tileSet;
  tileSet.identity = gfx::IdentifyFile(tileSet.path);
  if (g_KeptTileSet && tileSet.identity && g_KeptTileSet->path == tileSet.path && g_KeptTileSet->identity == *tileSet.identity) {
    tileSet.loaded = gfx::kOk;
    tileSet.kept = &g_KeptTileSet->levels;
    tileSet.tiling = g_KeptTileSet->tiling;
    return tileSet;
  }
  g_KeptTileSet.reset();  // another file, or this one changed: not held beside its new decoding
  tileSet.loaded = LoadTileSetFile(tileSet.path, &tileSet.levels, &tileSet.tiling, &tileSet.loadError);
  return tileSet;
}

const std::vector<gfx::Image>& TileSetLevels(const TileSetImages& tileSet) {
  return tileSet.madeFromExample ? g_ExampleTileSet : tileSet.kept ? *tileSet.kept : tileSet.levels;
}

void ForgetKeptTileSet() { g_KeptTileSet.reset(); }

void KeepTileSetImages(TileSetImages&& tileSet) {
  if (tileSet.madeFromExample || tileSet.kept || tileSet.levels.empty()) return;
  g_KeptTileSet.reset();
  if (tileSet.identity)
    g_KeptTileSet = KeptTileSet{tileSet.path, *tileSet.identity, std::move(tileSet.levels), tileSet.tiling};
}

gfx::Status LoadTileSetFile(const std::string& path, std::vector<gfx::Image>* levels, synth::Tiling* tiling,
                            std::string* error) {
  *tiling = synth::Tiling::Edge;
  gfx::FileFacts facts;
  const gfx::Status status = gfx::LoadTextureImage(path, *levels, error, &facts);
  if (gfx::Failed(status) || !NamesItsTiling(facts.texts)) return status;
  // A file that names its kind is judged on its own picture, read again (the levels are
  // stretched); one that is not of the kind it names cannot be shown, as an unreadable one.
  gfx::Image picture;
  if (gfx::Failed(gfx::ReadImageFile(path, &picture, error)) || !JudgeTileSetKind(facts.texts, picture, tiling, error)) {
    levels->clear();
    return gfx::kErrInvalidData;
  }
  // Another kind's levels keep the picture's sides (example_tile_set.h).
  if (*tiling == synth::Tiling::Edge) return status;
  return gfx::MakeTextureLevels(picture, *levels, error, TextureSidesOf(*tiling));
}

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kGivenFilesGo = true;
#else
constexpr bool kGivenFilesGo = false;
#endif
// The random state before and after the first device's edge map while example:FILE's set is made.
std::optional<std::pair<std::uint32_t, std::uint32_t>> g_FirstEdgeMapStates;
// example:FILE's set is on its device, and frames count once the modes shown are ready.
bool g_bFramesWaitForModes = false;

// compare:KIND's second set is made beside the first from the same picture, unless tileset2:FILE
// gives it.
std::optional<synth::Tiling> SecondKindToMake() {
  return g_CompareTileSetPath.empty() ? g_CompareTiling : std::nullopt;
}
}  // namespace

void StartExampleAtStartUp(std::uint32_t randomStateBefore) {
  if (g_ExamplePath.empty()) return;
  g_FirstEdgeMapStates = {randomStateBefore, g_nRandState};
  g_bFramesWaitForModes = false;
  StartTileSetWork(g_ExamplePath, false, g_MadeTiling, SecondKindToMake());
  ShowProgress("Making tiles from " + FileName(g_ExamplePath) + "...");
  g_Framework.HoldFrameCount(true);  // a script's frames are the made set's
}

void UseDroppedTileSet(const std::string& path) { StartTileSetWork(path, true, g_MadeTiling, SecondKindToMake()); }

void UseFinishedExampleTileSet() {
  if (std::optional<std::string> started = TakeStartedSynthesis()) ShowProgress("Making tiles from " + FileName(*started) + "...");
  std::optional<FinishedSynthesis> finished = TakeFinishedSynthesis();
  if (!finished) return;
  const std::optional<std::pair<std::uint32_t, std::uint32_t>> firstEdgeMap = std::exchange(g_FirstEdgeMapStates, std::nullopt);
  if (firstEdgeMap && !finished->dropped && finished->outcome == FinishedSynthesis::Outcome::kMade)
    g_bFramesWaitForModes = true;
  else g_Framework.HoldFrameCount(false);
  const std::string& path = finished->path;
  if (!finished->scaled.empty()) std::fprintf(stderr, "wangtiles: %s: %s\n", path.c_str(), finished->scaled.c_str());
  switch (finished->outcome) {
    case FinishedSynthesis::Outcome::kUnreadable:
      std::fprintf(stderr, "wangtiles: %s cannot be the tile set: %s; the tile set stays\n", path.c_str(),
                   finished->error.c_str());
      ShowRefusal({FileName(path) + " cannot be the tile set:", finished->error + "; the tile set stays"});
      return;
    case FinishedSynthesis::Outcome::kNotMade:
      std::fprintf(stderr, "wangtiles: cannot make tiles from %s: %s; the tile set stays\n", path.c_str(),
                   finished->error.c_str());
      // example:FILE's failure is told on stderr alone, its frames the usual set's.
      if (finished->dropped) ShowRefusal({"Cannot make tiles from " + FileName(path) + ":", finished->error + "; the tile set stays"});
      else g_TileSetNote.clear();
      return;
    case FinishedSynthesis::Outcome::kTileSet:
      g_TileSetNote.clear();
      g_ExampleTileSet.clear();
      // A page removes a file given to it once it has been read: there the set is kept in memory
      // for the devices to come, as a made one is. Elsewhere the worker's decoding is the file's
      // while it does not change.
      if (kGivenFilesGo) {
        g_ExampleTileSet = std::move(finished->levels);
      } else {
        TileSetImages read;
        read.path = path;
        read.identity = finished->identity;
        read.levels = std::move(finished->levels);
        read.tiling = finished->tiling;
        KeepTileSetImages(std::move(read));
      }
      g_ExampleTileSetTiling = finished->tiling;
      g_TileSetPath = path;
      g_Framework.RemakeDevice();
      return;
    case FinishedSynthesis::Outcome::kMade:
      if (!finished->dropped && firstEdgeMap && g_nRandState == firstEdgeMap->second)
        g_nRandState = firstEdgeMap->first;
      g_TileSetNote.clear();
      g_KeptTileSet.reset();
      g_ExampleTileSet = std::move(finished->levels);
      g_ExampleTileSetTiling = finished->tiling;
      if (!finished->compareError.empty())
        std::fprintf(stderr, "wangtiles: cannot make %s tiles from %s: %s\n",
                     std::string(synth::TilingName(finished->compareTiling)).c_str(), path.c_str(),
                     finished->compareError.c_str());
      if (!finished->compareLevels.empty()) {
        g_CompareExampleTileSet = std::move(finished->compareLevels);
        g_CompareExampleTileSetTiling = finished->compareTiling;
      }
      g_Framework.RemakeDevice();
      return;
  }
}

void CountFramesOnceModesShow() {
  if (!g_bFramesWaitForModes || !ShownModesReady(g_pDevice)) return;
  g_bFramesWaitForModes = false;
  g_Framework.HoldFrameCount(false);
}

void PassTileSetNote(double time) {
  if (!g_bTileSetNotePasses || g_TileSetNote.empty()) return;
  if (g_fTileSetNoteShown < 0.0) {
    g_fTileSetNoteShown = time;
  } else if (time - g_fTileSetNoteShown >= kRefusalNoteSeconds) {
    g_TileSetNote.clear();
    g_bTileSetNotePasses = false;
  }
}
