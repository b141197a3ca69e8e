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
#include <vector>

#include "framework/media_search.h"
#include "image/image_file.h"
#include "image/image_load.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/example_tile_set.h"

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

TileSetImages LoadTileSetImages() {
  TileSetImages tileSet;
  if (!g_ExampleTileSet.empty()) {
    tileSet.found = tileSet.loaded = gfx::kOk;
    tileSet.levels = g_ExampleTileSet;
    tileSet.madeFromExample = true;
    return tileSet;
  }
  tileSet.found = LocateTileSet(&tileSet.path, &tileSet.searchReport, &tileSet.missingFile);
  if (gfx::Succeeded(tileSet.found)) tileSet.loaded = gfx::LoadTextureImage(tileSet.path, tileSet.levels, &tileSet.loadError);
  return tileSet;
}

TileSetImages MakeStartUpTileSetImages() {
  if (g_ExamplePath.empty()) return LoadTileSetImages();
  gfx::Image example;
  std::vector<gfx::Image> levels;
  std::string error;
  if (ReadExamplePicture(g_ExamplePath, &example, &error) && MakeExampleTileSet(example, &levels, &error)) {
    TileSetImages tileSet;
    tileSet.found = tileSet.loaded = gfx::kOk;
    tileSet.path = g_ExamplePath;
    tileSet.levels = std::move(levels);
    tileSet.madeFromExample = true;
    return tileSet;
  }
  TileSetImages tileSet = LoadTileSetImages();
  tileSet.exampleReport = "wangtiles: cannot make tiles from " + g_ExamplePath + ": " + error + "; the tile set stays\n";
  return tileSet;
}

void UseDroppedTileSet(const std::string& path) {
  gfx::Image picture;
  std::vector<gfx::Image> levels;
  std::string error;
  if (gfx::Failed(gfx::ReadImageFile(path, &picture, &error)) ||
      gfx::Failed(gfx::MakeTextureLevels(picture, levels, &error))) {
    if (error.empty()) error = "it cannot be loaded";
    std::fprintf(stderr, "wangtiles: %s cannot be the tile set: %s; the tile set stays\n", path.c_str(), error.c_str());
    g_TileSetNote = {FileName(path) + " cannot be the tile set:", error + "; the tile set stays"};
    return;
  }
  if (!IsTileSetPicture(levels)) {
    StartExampleSynthesis(path, std::move(picture));
    g_TileSetNote = {"Making tiles from " + FileName(path) + "..."};
    return;
  }
  ForgetExampleSyntheses();
  g_TileSetNote.clear();
  g_ExampleTileSet.clear();
  g_TileSetPath = path;
  g_Framework.RemakeDevice();
}

void UseFinishedExampleTileSet() {
  std::optional<FinishedSynthesis> finished = TakeFinishedSynthesis();
  if (!finished) return;
  if (!finished->made) {
    std::fprintf(stderr, "wangtiles: cannot make tiles from %s: %s; the tile set stays\n", finished->path.c_str(),
                 finished->error.c_str());
    g_TileSetNote = {"Cannot make tiles from " + FileName(finished->path) + ":", finished->error + "; the tile set stays"};
    return;
  }
  g_TileSetNote.clear();
  g_ExampleTileSet = std::move(finished->levels);
  g_Framework.RemakeDevice();
}
