// The media-file search: builds the ordered list of candidate paths and takes the first that exists.
// Relies on std::filesystem and /proc/self/exe for the program's folder; it never opens the file.
// Says where it looked when nothing is found.
#include "framework/media_search.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_set>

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
  for (const std::string& dataDir : c.dataDirs) {
    if (!dataDir.empty()) add(Folder(dataDir));
  }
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
  if (env && *env) {
    c.dataDirs = {env};
    return c;
  }
  if (!c.programPath.empty()) {
    const fs::path beside = fs::path(c.programPath).parent_path().parent_path() / "share" / "wangtiles";
    c.dataDirs.push_back(beside.lexically_normal().string());
  }
  if (*WANGTILES_INSTALLED_DATA_DIR) c.dataDirs.push_back(WANGTILES_INSTALLED_DATA_DIR);
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = (xdg && *xdg) ? xdg : "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path dir = dirs.substr(start, end - start);
    if (dir.is_absolute()) c.dataDirs.push_back((dir / "wangtiles").lexically_normal().string());
    start = end + 1;
  }
  return c;
}

std::string InstalledDataDir(const std::string& programPath) {
  if (!programPath.empty()) {
    const fs::path beside = (fs::path(programPath).parent_path().parent_path() / "share" / "wangtiles").lexically_normal();
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  return WANGTILES_INSTALLED_DATA_DIR;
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

std::string MediaNotFoundReport(const MediaSearchContext& context, const std::string& name) {
  std::string report = "wangtiles: " + name + " not found; looked in:\n";
  std::unordered_set<std::string> seen;
  for (const std::string& candidate : MediaSearchCandidates(context, name)) {
    if (seen.insert(candidate).second) report += "  " + candidate + "\n";
  }
  return report;
}

gfx::Status FindMediaFile(const std::string& name, std::size_t maxLength, std::string* path) {
  const MediaSearchContext context = CurrentMediaSearchContext();
  const gfx::Status status = FindMediaFile(context, name, maxLength, path);
  if (status == gfx::kErrMediaNotFound) std::fputs(MediaNotFoundReport(context, name).c_str(), stderr);
  return status;
}

}  // namespace fw
