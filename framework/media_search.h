// Finds a media file by name in the places a user may have put it: around the current folder,
// around the program's folder, in the data folder, in "media" subfolders and up the folder tree.
// Relies on std::filesystem; it only asks whether paths exist, and opens nothing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "image/status.h"

namespace fw {

// Where the search starts from. All paths absolute; the data folders take the data folder's
// place in each round, in their order (none: that place is skipped).
struct MediaSearchContext {
  std::string cwd;                    // the current folder
  std::string programPath;            // the running program's own file
  std::vector<std::string> dataDirs;  // the configured or installed data folders
};

// The context of this process: the current folder, /proc/self/exe, and as data folders
// WANGTILES_DATA_DIR alone when it is set and not empty; else <program folder>/../share/wangtiles
// (an installed tree moved elsewhere), the data folder fixed at build time, and "wangtiles" in
// each absolute folder of XDG_DATA_DIRS (/usr/local/share:/usr/share when unset or empty).
MediaSearchContext CurrentMediaSearchContext();

// The data folder of this installation as the user is told of it (--help): the one beside the
// program, <program folder>/../share/wangtiles, where that folder exists (an installed tree,
// wherever it was unpacked), else the one fixed at build time.
std::string InstalledDataDir(const std::string& programPath);

// Every place tried for `name`, in order (duplicates kept, so the order stays readable).
std::vector<std::string> MediaSearchCandidates(const MediaSearchContext& context, const std::string& name);

// Tries the candidates in order; the first that exists (file or folder) wins and goes to *path.
// kErrInvalidArg for an empty name, a null path or maxLength < 10; also kErrInvalidArg when the
// path found does not fit in maxLength - 1 characters (it is never cut). kErrMediaNotFound when
// nothing exists; *path then holds the bare name.
gfx::Status FindMediaFile(const MediaSearchContext& context, const std::string& name, std::size_t maxLength,
                          std::string* path);

// What the user is told when `name` is nowhere: the name and every place searched, in order and
// each once, one line each, ending with a newline.
std::string MediaNotFoundReport(const MediaSearchContext& context, const std::string& name);

// The same search from this process's context; when nothing is found, MediaNotFoundReport goes
// to stderr.
gfx::Status FindMediaFile(const std::string& name, std::size_t maxLength, std::string* path);

}  // namespace fw
