// Where the tile set comes from: the file named on the command line or dropped on the window, else
// the media search's "wang.bmp"; and its images, decoded on any thread. A dropped file is tried
// with the loader first, so one that cannot be shown leaves the current tile set in place.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/media_search.h"
#include "gfx/image_load.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"

namespace {

// FindTileSet's search; what it tells the user goes to *report instead of stderr.
gfx::Status LocateTileSet(std::string* path, std::string* report) {
  if (g_TileSetPath.empty()) {
    const fw::MediaSearchContext context = fw::CurrentMediaSearchContext();
    const gfx::Status status = fw::FindMediaFile(context, "wang.bmp", 260, path);
    if (status == gfx::kErrMediaNotFound) *report = fw::MediaNotFoundReport(context, "wang.bmp");
    return status;
  }
  struct stat info;
  if (::stat(g_TileSetPath.c_str(), &info) != 0) {
    *report = "wangtiles: " + g_TileSetPath + ": " + std::strerror(errno) + "\n";
    return gfx::kErrMediaNotFound;
  }
  *path = g_TileSetPath;
  return gfx::kOk;
}

}  // namespace

gfx::Status FindTileSet(std::string* path) {
  std::string report;
  const gfx::Status status = LocateTileSet(path, &report);
  std::fputs(report.c_str(), stderr);
  return status;
}

TileSetImages LoadTileSetImages() {
  TileSetImages tileSet;
  tileSet.found = LocateTileSet(&tileSet.path, &tileSet.searchReport);
  if (gfx::Succeeded(tileSet.found)) tileSet.loaded = gfx::LoadTextureImage(tileSet.path, tileSet.levels, &tileSet.loadError);
  return tileSet;
}

void UseDroppedTileSet(const std::string& path) {
  std::vector<gfx::Image> levels;
  std::string error;
  if (gfx::Failed(gfx::LoadTextureImage(path, levels, &error))) {
    std::fprintf(stderr, "wangtiles: %s cannot be the tile set: %s; the tile set stays\n", path.c_str(),
                 error.empty() ? "it cannot be loaded" : error.c_str());
    return;
  }
  g_TileSetPath = path;
  g_Framework.RemakeDevice();
}
