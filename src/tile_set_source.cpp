// Where the tile set comes from: the file named on the command line or dropped on the window, else
// the media search's "wang.bmp". A dropped file is tried with the loader first, so one that cannot
// be shown leaves the current tile set in place.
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

gfx::Status FindTileSet(std::string* path) {
  if (g_TileSetPath.empty()) return fw::FindMediaFile("wang.bmp", 260, path);
  struct stat info;
  if (::stat(g_TileSetPath.c_str(), &info) != 0) {
    std::fprintf(stderr, "wangtiles: %s: %s\n", g_TileSetPath.c_str(), std::strerror(errno));
    return gfx::kErrMediaNotFound;
  }
  *path = g_TileSetPath;
  return gfx::kOk;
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
