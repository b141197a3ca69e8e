// Tests of the media-file search over temporary folder layouts: which copy wins, the "media"
// subfolder, the upward walk, a folder as a hit, the data folder, and bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "framework/media_search.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

class MediaSearch : public testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTestFolder("wt_media");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  void File(const std::string& rel) const {
    fs::create_directories(fs::path(Path(rel)).parent_path());
    std::ofstream(Path(rel)) << "x";
  }
  void Folder(const std::string& rel) const { fs::create_directories(Path(rel)); }

  fs::path root_;
};

// A name of our own, so that files other programs leave above the temporary root (the upward walk
// reaches them) cannot answer the search.
const std::string kName = "wt_search_probe.bmp";

struct LayoutCase {
  const char* name;
  std::vector<std::string> files;    // relative to the temporary root
  std::vector<std::string> folders;
  std::string cwd, program, dataDir;  // relative; "" for dataDir means none
  gfx::Status status;
  std::string found;                  // relative path expected, or "" for the bare name
};

TEST_F(MediaSearch, Layouts) {
  const LayoutCase cases[] = {
      {"current folder before program folder", {"w/a/" + kName, "p/bin/" + kName}, {}, "w/a", "p/bin/prog",
       "", gfx::kOk, "w/a/" + kName},
      {"program folder when the current one has none", {"p/bin/" + kName}, {"w/a"}, "w/a", "p/bin/prog", "",
       gfx::kOk, "p/bin/" + kName},
      {"two levels above the current folder", {"w/" + kName}, {"w/a/b"}, "w/a/b", "p/bin/prog", "", gfx::kOk,
       "w/" + kName},
      {"folder named after the program beside its folder", {"p/prog/" + kName}, {"w/a", "p/bin"}, "w/a",
       "p/bin/prog.exe", "", gfx::kOk, "p/prog/" + kName},
      {"media subfolder of the current folder", {"w/a/media/" + kName}, {"p/bin"}, "w/a", "p/bin/prog", "",
       gfx::kOk, "w/a/media/" + kName},
      {"plain name anywhere before media subfolders", {"w/a/media/" + kName, "d/" + kName}, {"p/bin"}, "w/a",
       "p/bin/prog", "d", gfx::kOk, "d/" + kName},
      {"data folder", {"d/" + kName}, {"w/a", "p/bin"}, "w/a", "p/bin/prog", "d", gfx::kOk, "d/" + kName},
      {"media subfolder of the data folder", {"d/media/" + kName}, {"w/a", "p/bin"}, "w/a", "p/bin/prog", "d",
       gfx::kOk, "d/media/" + kName},
      {"three folders up by the upward walk", {"w/" + kName}, {"w/a/b/c", "p/bin"}, "w/a/b/c", "p/bin/prog",
       "", gfx::kOk, "w/" + kName},
      {"upward walk with media", {"w/media/" + kName}, {"w/a/b/c", "p/bin"}, "w/a/b/c", "p/bin/prog", "",
       gfx::kOk, "w/media/" + kName},
      {"a folder counts as found", {}, {"w/a/" + kName, "p/bin"}, "w/a", "p/bin/prog", "", gfx::kOk,
       "w/a/" + kName},
      {"nothing anywhere", {}, {"w/a", "p/bin"}, "w/a", "p/bin/prog", "", gfx::kErrMediaNotFound, ""},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    for (const auto& f : c.folders) Folder(f);
    for (const auto& f : c.files) File(f);
    fw::MediaSearchContext context{Path(c.cwd), Path(c.program), {}};
    if (!c.dataDir.empty()) context.dataDirs = {Path(c.dataDir)};
    std::string found;
    EXPECT_EQ(fw::FindMediaFile(context, kName, 4096, &found), c.status);
    EXPECT_EQ(found, c.found.empty() ? "" + kName : Path(c.found));
  }
}

// The places in order for one layout: the nine, the nine with "media", then the walks.
TEST_F(MediaSearch, CandidateOrder) {
  fw::MediaSearchContext context{"/a/b/c", "/x/y/prog", {"/d"}};
  const std::vector<std::string> expected = {
      "/a/b/c/n", "/a/b/n", "/a/n", "/x/y/n", "/x/n", "/n", "/x/prog/n", "/prog/n", "/d/n",
      "/a/b/c/media/n", "/a/b/media/n", "/a/media/n", "/x/y/media/n", "/x/media/n", "/media/n",
      "/x/prog/media/n", "/prog/media/n", "/d/media/n",
      "/a/b/c/n", "/a/b/n", "/a/n", "/x/y/n", "/x/n",
      "/a/b/c/media/n", "/a/b/media/n", "/a/media/n", "/x/y/media/n", "/x/media/n",
  };
  EXPECT_EQ(fw::MediaSearchCandidates(context, "n"), expected);
}

TEST_F(MediaSearch, BadArgumentsAndPathsThatDoNotFit) {
  File("w/wang.bmp");
  fw::MediaSearchContext context{Path("w"), Path("p/prog"), {}};
  std::string found;
  EXPECT_EQ(fw::FindMediaFile(context, "", 260, &found), gfx::kErrInvalidArg);
  EXPECT_EQ(fw::FindMediaFile(context, "wang.bmp", 9, &found), gfx::kErrInvalidArg);
  EXPECT_EQ(fw::FindMediaFile(context, "wang.bmp", 260, nullptr), gfx::kErrInvalidArg);
  // The path found needs its length plus a terminator; one short of that is an error, not a cut path.
  const std::string full = Path("w/wang.bmp");
  EXPECT_EQ(fw::FindMediaFile(context, "wang.bmp", full.size(), &found), gfx::kErrInvalidArg);
  EXPECT_EQ(found, "wang.bmp");
  EXPECT_EQ(fw::FindMediaFile(context, "wang.bmp", full.size() + 1, &found), gfx::kOk);
  EXPECT_EQ(found, full);
}

// Nothing found: the report names the file and every place tried, each once, in order.
TEST_F(MediaSearch, NotFoundReportNamesTheFileAndThePlaces) {
  fw::MediaSearchContext context{"/a/b", "/a/b/prog", {"/d", "/d"}};
  const std::string report = fw::MediaNotFoundReport(context, "n.bmp");
  EXPECT_EQ(report.rfind("wangtiles: n.bmp not found; looked in:\n  /a/b/n.bmp\n  /a/n.bmp\n  /n.bmp\n", 0), 0u)
      << report;
  EXPECT_NE(report.find("\n  /d/media/n.bmp\n"), std::string::npos);
  std::size_t lines = 0, uniquePlaces = 0;
  for (char ch : report) lines += ch == '\n';
  std::vector<std::string> all = fw::MediaSearchCandidates(context, "n.bmp");
  std::sort(all.begin(), all.end());
  uniquePlaces = std::size_t(std::unique(all.begin(), all.end()) - all.begin());
  EXPECT_EQ(lines, 1 + uniquePlaces);
}

// The process's own context: the program is this test binary, the data folder comes from the
// environment when it is set.
// The data folder --help names: beside the program where an installed tree has it, else the
// build's (the same as the search's second data folder).
TEST_F(MediaSearch, InstalledDataDirFollowsTheProgramsPlace) {
  File("usr/bin/wangtiles");
  Folder("usr/share/wangtiles");
  File("build/src/wangtiles");
  EXPECT_EQ(fw::InstalledDataDir(Path("usr/bin/wangtiles")), Path("usr/share/wangtiles"));
  EXPECT_EQ(fw::InstalledDataDir(Path("usr/bin/../bin/wangtiles")), Path("usr/share/wangtiles"));
  const std::string built = fw::InstalledDataDir(Path("build/src/wangtiles"));
  EXPECT_EQ(built, fw::InstalledDataDir(""));
  EXPECT_TRUE(fs::path(built).is_absolute()) << built;
  EXPECT_EQ(fs::path(built).filename(), "wangtiles");
  // A file where the folder would be is no data folder.
  File("opt/share/wangtiles");
  File("opt/bin/wangtiles");
  EXPECT_EQ(fw::InstalledDataDir(Path("opt/bin/wangtiles")), built);
}

TEST_F(MediaSearch, CurrentContext) {
  // Other tests of this binary may rely on the variable: it is put back as it was.
  const char* before = std::getenv("WANGTILES_DATA_DIR");
  const std::string saved = before ? before : "";
  ::setenv("WANGTILES_DATA_DIR", Path("d").c_str(), 1);
  fw::MediaSearchContext context = fw::CurrentMediaSearchContext();
  EXPECT_EQ(context.dataDirs, std::vector<std::string>{Path("d")});
  EXPECT_EQ(context.cwd, fs::current_path().string());
  EXPECT_TRUE(fs::equivalent(context.programPath, "/proc/self/exe"));
  ::setenv("WANGTILES_DATA_DIR", "", 1);
  EXPECT_FALSE(fw::CurrentMediaSearchContext().dataDirs.empty());
  // Unset, the data folders are: beside the program's folder, the build's, then XDG_DATA_DIRS
  // (relative entries skipped).
  const char* xdgBefore = std::getenv("XDG_DATA_DIRS");
  const std::string xdgSaved = xdgBefore ? xdgBefore : "";
  ::setenv("XDG_DATA_DIRS", "/opt/a:relative:/opt/b/", 1);
  const std::vector<std::string> dirs = fw::CurrentMediaSearchContext().dataDirs;
  ASSERT_GE(dirs.size(), 3u);
  const fs::path program = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(dirs.front(), (program.parent_path().parent_path() / "share/wangtiles").string());
  EXPECT_EQ(std::vector<std::string>(dirs.end() - 2, dirs.end()),
            (std::vector<std::string>{"/opt/a/wangtiles", "/opt/b/wangtiles"}));
  ::setenv("XDG_DATA_DIRS", "", 1);
  EXPECT_EQ(fw::CurrentMediaSearchContext().dataDirs.back(), "/usr/share/wangtiles");
  if (xdgBefore)
    ::setenv("XDG_DATA_DIRS", xdgSaved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_DIRS");
  if (before)
    ::setenv("WANGTILES_DATA_DIR", saved.c_str(), 1);
  else
    ::unsetenv("WANGTILES_DATA_DIR");
}

}  // namespace
