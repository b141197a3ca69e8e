// tilegen with the kinds of set: a corner or edge3 set is written as PNG with its kind's text
// entry, --check and --preview read the kind from the file and judge the set by its rules, the
// default edge set's file carries no entry; an unknown kind, a BMP for a kind, a size off the
// kind's grid, a file naming an unknown kind or a set breaking its kind's rules are refused or
// failed with the file's name and the reason. Relies on the tilegen binary of this build.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "image/image_file.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

class TilegenKinds : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTestFolder("wt_tilegen_kinds");
    ASSERT_TRUE(fs::exists(tool_)) << tool_ << " is missing: build the tilegen target";
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args) const {
    const std::string cmd = "'" + tool_ + "' " + args + " > '" + (dir_ / "log.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Log() const {
    std::ifstream in((dir_ / "log.txt").string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The text entries of a PNG file tilegen wrote.
  std::vector<gfx::PngText> Texts(const std::string& path) const {
    gfx::Image image;
    std::vector<gfx::PngText> texts;
    EXPECT_TRUE(gfx::Succeeded(gfx::ReadImageFile(path, &image, nullptr, &texts))) << path;
    return texts;
  }

  fs::path dir_;
  std::string tool_ = WANGTILES_BINARY_DIR "/tools/tilegen/tilegen";
  std::string sand_ = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/sand.png";
};

TEST_F(TilegenKinds, ASetSaysItsKindAndIsCheckedAndPreviewedAsThatKind) {
  struct Row {
    const char* tiling;
    int size, tiles;
    const char* heading;  // what --check says of the set
  } rows[] = {
      {"corner", 256, 4, "corner set of 4 x 4 tiles of 64 x 64"},
      {"edge3", 288, 9, "edge3 set of 9 x 9 tiles of 32 x 32"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tiling);
    const std::string set = Path(std::string(r.tiling) + ".png");
    ASSERT_EQ(Run("--tiling " + std::string(r.tiling) + " --size " + std::to_string(r.size) + " --example '" + sand_ +
                  "' -o '" + set + "'"),
              0)
        << Log();
    EXPECT_NE(Log().find("seamless"), std::string::npos) << Log();
    EXPECT_EQ(Texts(set), (std::vector<gfx::PngText>{{"wangtiles:tiling", r.tiling}}));
    ASSERT_EQ(Run("--check '" + set + "' --example '" + sand_ + "'"), 0) << Log();
    EXPECT_NE(Log().find(r.heading), std::string::npos) << Log();
    // Three cells a side, each as large as a tile.
    ASSERT_EQ(Run("--preview '" + set + "' 3 '" + Path("preview.png") + "'"), 0) << Log();
    gfx::Image preview;
    ASSERT_TRUE(gfx::Succeeded(gfx::ReadImageFile(Path("preview.png"), &preview)));
    EXPECT_EQ(preview.width, 3 * r.size / r.tiles);
  }
  // The two-colour edge set's file stays as it always was: no entry.
  ASSERT_EQ(Run("--size 64 -o '" + Path("edge.png") + "'"), 0) << Log();
  EXPECT_TRUE(Texts(Path("edge.png")).empty());
}

TEST_F(TilegenKinds, BadKindsSizesAndFilesAreRefusedWithTheirReason) {
  // A 256 x 256 edge set (the committed one) written as PNG files that name a kind.
  gfx::Image edgeSet;
  ASSERT_TRUE(gfx::Succeeded(gfx::ReadImageFile(WANGTILES_SOURCE_DIR "/media/wang.bmp", &edgeSet)));
  for (const auto& [name, kind] : {std::pair{"unknown.png", "hexagon"}, std::pair{"nine.png", "edge3"},
                                   std::pair{"corner.png", "corner"}})
    ASSERT_TRUE(gfx::Succeeded(
        gfx::WriteImageFile(Path(name), edgeSet, gfx::ImageFileKind::kPng, nullptr, {{"wangtiles:tiling", kind}})));
  struct Row {
    std::string args;
    int code;
    std::string said;
    const char* unwritten;  // a file that must not exist afterwards, or ""
  } rows[] = {
      {"--tiling hex -o '" + Path("a.png") + "'", 2, "tilegen: unknown tiling hex (edge, corner or edge3)", "a.png"},
      {"--tiling corner -o '" + Path("a.bmp") + "'", 2, "a BMP file cannot say its kind", "a.bmp"},
      {"--tiling edge3 --size 256 -o '" + Path("a.png") + "'", 2, "--size must be a multiple of 9 from 36 to 4095",
       "a.png"},
      {"--tiling corner --check '" + Path("corner.png") + "'", 2, "--check and --preview read the kind from the file",
       ""},
      {"--check '" + Path("unknown.png") + "'", 2,
       "cannot read " + Path("unknown.png") + ": its wangtiles:tiling entry names an unknown kind",
       ""},
      {"--preview '" + Path("unknown.png") + "' 2 '" + Path("p.png") + "'", 2, "names an unknown kind", "p.png"},
      {"--check '" + Path("nine.png") + "'", 2,
       Path("nine.png") + ": the image's sides must be multiples of 9, at least 18", ""},
      {"--preview '" + Path("nine.png") + "' 2 '" + Path("p.png") + "'", 2, "the image's sides must be multiples of 9",
       "p.png"},
      // An edge set read as corner tiles: its borders break the corner kind's rules.
      {"--check '" + Path("corner.png") + "'", 1,
       "SEAMS: borders are rougher than the tiles' insides: the tile in column ", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(Run(r.args), r.code) << Log();
    EXPECT_NE(Log().find(r.said), std::string::npos) << Log();
    if (*r.unwritten) {
      EXPECT_FALSE(fs::exists(Path(r.unwritten)));
    }
  }
}

}  // namespace
