// The media-file search: builds the ordered list of candidate paths and takes the first that exists.
// Relies on std::filesystem and /proc/self/exe for the program's folder; it never opens the file.
#include "framework/media_search.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef WANGTILES_INSTALLED_DATA_DIR
#define WANGTILES_INSTALLED_DATA_DIR ""
#endif

namespace fw {
namespace {

namespace fs = std::filesystem;

// The folder above `dir`; the root is its own parent.
fs::path Parent(const fs::path& dir) {
  if (dir == dir.root_path()) return dir;
  return dir.parent_path();
}

// Without a trailing separator, so that parent_path climbs one real level.
fs::path Folder(const std::string& text) {
  fs::path p = fs::path(text).lexically_normal();
  if (!p.has_filename() && p != p.root_path()) p = p.parent_path();
  return p;
}

// The nine places of one round: current folder and two parents, program folder and two parents,
// a folder named after the program beside the program folder and one level higher, the data folder.
void AddNinePlaces(const MediaSearchContext& c, const fs::path& name, std::vector<std::string>& out) {
  const fs::path cwd = Folder(c.cwd);
  const fs::path program = fs::path(c.programPath).lexically_normal();
  const fs::path appDir = program.parent_path();
  const fs::path appName = program.stem();
  auto add = [&](const fs::path& dir) { out.push_back((dir / name).string()); };
  add(cwd);
  add(Parent(cwd));
  add(Parent(Parent(cwd)));
  add(appDir);
  add(Parent(appDir));
  add(Parent(Parent(appDir)));
  add(Parent(appDir) / appName);
  add(Parent(Parent(appDir)) / appName);
  if (!c.dataDir.empty()) add(Folder(c.dataDir));
}

// From `start` upwards, one parent at a time, stopping before the root.
void AddUpwardWalk(const fs::path& start, const fs::path& name, std::vector<std::string>& out) {
  for (fs::path dir = start; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    out.push_back((dir / name).string());
}

}  // namespace

MediaSearchContext CurrentMediaSearchContext() {
  MediaSearchContext c;
  std::error_code ec;
  c.cwd = fs::current_path(ec).string();
  c.programPath = fs::read_symlink("/proc/self/exe", ec).string();
  const char* env = std::getenv("WANGTILES_DATA_DIR");
  c.dataDir = (env && *env) ? env : WANGTILES_INSTALLED_DATA_DIR;
  return c;
}

std::vector<std::string> MediaSearchCandidates(const MediaSearchContext& c, const std::string& name) {
  std::vector<std::string> out;
  const fs::path plain = name;
  const fs::path inMedia = fs::path("media") / name;
  AddNinePlaces(c, plain, out);
  AddNinePlaces(c, inMedia, out);
  const fs::path cwd = Folder(c.cwd);
  const fs::path appDir = fs::path(c.programPath).lexically_normal().parent_path();
  AddUpwardWalk(cwd, plain, out);
  AddUpwardWalk(appDir, plain, out);
  AddUpwardWalk(cwd, inMedia, out);
  AddUpwardWalk(appDir, inMedia, out);
  return out;
}

gfx::Status FindMediaFile(const MediaSearchContext& context, const std::string& name, std::size_t maxLength,
                          std::string* path) {
  if (!path || name.empty() || maxLength < 10) return gfx::kErrInvalidArg;
  for (const std::string& candidate : MediaSearchCandidates(context, name)) {
    std::error_code ec;
    if (!fs::exists(candidate, ec)) continue;
    if (candidate.size() + 1 > maxLength) {
      *path = name;
      return gfx::kErrInvalidArg;
    }
    *path = candidate;
    return gfx::kOk;
  }
  *path = name;
  return gfx::kErrMediaNotFound;
}

gfx::Status FindMediaFile(const std::string& name, std::size_t maxLength, std::string* path) {
  return FindMediaFile(CurrentMediaSearchContext(), name, maxLength, path);
}

}  // namespace fw
