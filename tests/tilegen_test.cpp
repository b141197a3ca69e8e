// tilegen through its command line: the committed tile set is exactly what it makes with its
// default arguments; its check accepts that set and the sets it makes, and fails broken ones (seams,
// a faint grid, a visible lattice) naming the figure; hostile examples, FIFOs, devices and failed
// writes are refused with their reason and lose nothing. Relies on the tilegen binary of this build.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#include "image/image_file.h"
#include "image/image_load.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Tilegen : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTestFolder("wt_tilegen");
    ASSERT_TRUE(fs::exists(tool_)) << tool_ << " is missing: build the tilegen target";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The tool's exit code for the arguments; its output goes to a log in the temporary folder.
  // `shell` comes first on the command line (a limit, or `timeout` for what might block).
  int Run(const std::string& args, const std::string& shell = "") const {
    const std::string cmd = shell + " '" + tool_ + "' " + args + " > '" + (dir_ / "log.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Log() const { return FileBytes((dir_ / "log.txt").string()); }

  // Writes `name` in the temporary folder: the committed set with each texel chosen by
  // texel(set, tile side, x, y). Returns its path, or an empty string when it could not.
  template <class TexelAt>
  std::string WriteAlteredSet(const std::string& name, TexelAt texel) const {
    std::vector<gfx::Image> levels;
    if (gfx::LoadTextureImage(WANGTILES_SOURCE_DIR "/media/wang.bmp", levels) != gfx::kOk) return {};
    const gfx::Image& src = levels[0];
    const int t = src.width / 4;
    gfx::Image altered(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
      for (int x = 0; x < src.width; ++x) altered.at(x, y) = texel(src, t, x, y);
    if (gfx::Failed(gfx::WriteImageFile(Path(name), altered, gfx::ImageFileKind::kBmp))) return {};
    return Path(name);
  }

  fs::path dir_;
  std::string tool_ = WANGTILES_BINARY_DIR "/tools/tilegen/tilegen";
};

// A reader can remake the committed set, and a change to the tool that changes its output
// shows here until the set is remade.
TEST_F(Tilegen, CommittedTileSetIsTheDefaultOutput) {
  ASSERT_EQ(Run("-o '" + Path("default.bmp") + "'"), 0);
  const std::string made = FileBytes(Path("default.bmp"));
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(made == FileBytes(WANGTILES_SOURCE_DIR "/media/wang.bmp"))
      << "media/wang.bmp differs from the output of: tilegen -o media/wang.bmp";
}

TEST_F(Tilegen, CheckAcceptsTheCommittedTileSet) {
  EXPECT_EQ(Run("--check '" WANGTILES_SOURCE_DIR "/media/wang.bmp'"), 0);
}

// Sets made with other sizes and seeds, and from an example picture, pass the check and are
// 24-bit BMPs of the asked size.
TEST_F(Tilegen, MadeSetsPassTheCheck) {
  struct Row { std::string args, out; int size; } rows[] = {
      {"--size 128 --seed 7", "a.bmp", 128},
      {"--size 256 --seed 3", "b.bmp", 256},
      {"--size 256 --example '" WANGTILES_SOURCE_DIR "/media/wang.bmp'", "c.bmp", 256},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    ASSERT_EQ(Run(r.args + " -o '" + Path(r.out) + "'"), 0);
    std::vector<gfx::Image> levels;
    ASSERT_EQ(gfx::LoadTextureImage(Path(r.out), levels), gfx::kOk);
    EXPECT_EQ(levels[0].width, r.size);
    EXPECT_EQ(levels[0].height, r.size);
    EXPECT_EQ(Run("--check '" + Path(r.out) + "'"), 0);
  }
}

TEST_F(Tilegen, CheckRejectsSeamsAndBadInput) {
  // Tiles moved: columns swapped in pairs (0 <-> 1, 2 <-> 3) and rows shifted by two, so tiles
  // that touch in the image no longer share edge colours.
  const std::string shuffled = WriteAlteredSet("shuffled.bmp", [](const gfx::Image& src, int t, int x, int y) {
    const int c = (x / t) ^ 1, r = (y / t + 2) % 4;
    return src.at(c * t + x % t, r * t + y % t);
  });
  ASSERT_FALSE(shuffled.empty());
  EXPECT_EQ(Run("--check '" + shuffled + "'"), 1);

  std::ofstream(Path("text.bmp")) << "not an image";
  EXPECT_EQ(Run("--check '" + Path("text.bmp") + "'"), 2);
  EXPECT_EQ(Run("--check '" + Path("missing.bmp") + "'"), 2);
  EXPECT_EQ(Run("--size 30 -o '" + Path("x.bmp") + "'"), 2);
  EXPECT_EQ(Run("--bogus"), 2);
}

// A bad example: exit 2, a message that names the file and the reason, and no file written.
TEST_F(Tilegen, BadExampleNamesTheFileAndWritesNothing) {
  std::ofstream(Path("text.png")) << "not an image";
  ASSERT_EQ(gfx::WriteImageFile(Path("small.png"), gfx::Image(80, 80, 0xFF646464u), gfx::ImageFileKind::kPng), gfx::kOk);
  std::filesystem::create_directory(Path("folder.png"));
  {  // A PNG header that claims 10000 x 10000 pixels, and nothing after it.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(Path("huge.png"), std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  }
  struct Row { std::string example, reason; } rows[] = {
      {Path("missing.png"), "no such file"},
      {Path("text.png"), "not a PNG, JPEG or BMP file"},
      {Path("folder.png"), "folder"},
      {Path("small.png"), "need at least 96 x 96"},
      {Path("huge.png"), "image of 10000 x 10000 texels: more than"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.example);
    EXPECT_EQ(Run("--example '" + r.example + "' -o '" + Path("out.png") + "'"), 2);
    EXPECT_NE(Log().find(r.example), std::string::npos) << Log();
    EXPECT_NE(Log().find(r.reason), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(Path("out.png")));
  }
  EXPECT_EQ(Run("--example '" + Path("small.png") + "' -o '" + Path("out.gif") + "'"), 2);
  EXPECT_EQ(Run("--scale 2 -o '" + Path("out.png") + "'"), 2);  // --scale without an example
  EXPECT_TRUE(fs::is_empty(Path("folder.png")));
  EXPECT_FALSE(fs::exists(Path("out.gif")));
}

// The output's format follows its name; the example keeps its scale unless --scale says
// otherwise; --check prints the layout's figures, and with the example the detail, the colour and
// the seams.
TEST_F(Tilegen, WritesByExtensionAndPrintsTheFigures) {
  const std::string example = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/sand.png";
  ASSERT_EQ(Run("--example '" + example + "' -o '" + Path("sand.png") + "'"), 0);
  EXPECT_EQ(FileBytes(Path("sand.png")).substr(1, 3), "PNG");
  ASSERT_EQ(Run("--example '" + example + "' --scale 0.5 --size 128 -o '" + Path("half.bmp") + "'"), 0);
  EXPECT_EQ(FileBytes(Path("half.bmp")).substr(0, 2), "BM");
  ASSERT_EQ(Run("--check '" + Path("sand.png") + "' --example '" + example + "'"), 0);
  const std::string checked = Log();
  for (const char* figure : {"border/inner", "periodic share", "corner/centre spread", "detail ratio",
                             "colour mean offset", "std offset", "seam contrast", "seam p95 share",
                             "correlation length", "lattice peak", "low-frequency deviation"})
    EXPECT_NE(checked.find(figure), std::string::npos) << figure << "\n" << checked;
  // The figures printed for the set just made are the check's, line for line (all but the first,
  // which names the file, and the progress lines a slow machine gets before it).
  ASSERT_EQ(Run("--example '" + example + "' -o '" + Path("again.png") + "'"), 0);
  std::string made = Log();
  for (std::size_t at; (at = made.find("tilegen: making the tiles...")) != std::string::npos;)
    made.erase(at, made.find('\n', at) + 1 - at);
  EXPECT_EQ(checked.substr(checked.find('\n')), made.substr(made.find('\n')));
  EXPECT_EQ(Run("--version"), 0);
  EXPECT_NE(Log().find("tilegen"), std::string::npos);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Log().find("--example"), std::string::npos);
}

// A set whose tiles are framed in flat grey passes the old step test (no border step beyond the
// inner ones) but shows a grid: --check fails it on border/inner.
TEST_F(Tilegen, CheckFailsAFaintGrid) {
  const std::string framed = WriteAlteredSet("framed.bmp", [](const gfx::Image& src, int t, int x, int y) {
    const bool frame = x % t == 0 || x % t == t - 1 || y % t == 0 || y % t == t - 1;
    return frame ? gfx::PackArgb(0xFF, 110, 104, 92) : src.at(x, y);
  });
  ASSERT_FALSE(framed.empty());
  EXPECT_EQ(Run("--check '" + framed + "'"), 1);
  EXPECT_NE(Log().find("outside 0.8 to 1.25"), std::string::npos) << Log();
}

// The set the edge-band synthesis made from the grass-blade photograph (kept as a fixture): its
// seams show, and --check with the photograph fails it on both seam figures, naming them; without
// the photograph the seams cannot be found, the check says so and judges by the other figures.
TEST_F(Tilegen, CheckFailsVisibleSeamsNamingTheFigure) {
  const std::string set = WANGTILES_SOURCE_DIR "/tests/fixtures/old_synthesis_grass_blades.png";
  const std::string photo = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/grass_blades.png";
  struct Row { std::string args; int exit; std::vector<std::string> lines; } rows[] = {
      {"--check '" + set + "' --example '" + photo + "'", 1,
       {"SEAMS: seam contrast ", " is above 1.5", "SEAMS: seam p95 share ", " is above 15 %"}},
      // Without the photograph the seams cannot be found; the edge-band set's corners are alike too.
      {"--check '" + set + "'", 1, {"seam figures: not measured (they need --example"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(Run(r.args), r.exit) << Log();
    for (const std::string& line : r.lines) EXPECT_NE(Log().find(line), std::string::npos) << line << "\n" << Log();
  }
}

// The set the graph-cut synthesis made from the grass-blade photograph before its tiles had corners
// of their own (kept as a fixture): its seams hide, but every cell corner shows one picture and the
// layout repeats with the tiles. --check fails it on the lattice, naming the figure, and not on the
// seams; with or without the photograph.
TEST_F(Tilegen, CheckFailsAVisibleLatticeNamingTheFigure) {
  const std::string set = WANGTILES_SOURCE_DIR "/tests/fixtures/lattice_grass_blades.png";
  const std::string photo = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/grass_blades.png";
  for (const std::string& args : {"--check '" + set + "' --example '" + photo + "'", "--check '" + set + "'"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 1) << Log();
    EXPECT_NE(Log().find("LATTICE: corner/centre spread "), std::string::npos) << Log();
    EXPECT_NE(Log().find(" is below 0.20"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("SEAMS:"), std::string::npos) << Log();
  }
}

// The preview takes every grid size the program has (1 to 256), each tile at the set's own size
// while the picture stays one the program can load again (at most 4096 a side).
TEST_F(Tilegen, PreviewTakesTheProgramsGridSizes) {
  const std::string set = WANGTILES_SOURCE_DIR "/media/wang.bmp";  // tiles of 64 texels
  struct Row { int n, exit, side; } rows[] = {{2, 0, 128}, {256, 0, 4096}, {257, 2, 0}, {0, 2, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    fs::remove(Path("preview.png"));
    EXPECT_EQ(Run("--preview '" + set + "' " + std::to_string(r.n) + " '" + Path("preview.png") + "'"), r.exit) << Log();
    if (r.exit != 0) {
      EXPECT_NE(Log().find("--preview N must be from 1 to 256"), std::string::npos) << Log();
      continue;
    }
    gfx::Image picture;
    ASSERT_EQ(gfx::ReadImageFile(Path("preview.png"), &picture), gfx::kOk);
    EXPECT_EQ(picture.width, r.side);
    EXPECT_EQ(picture.height, r.side);
  }
}

// Hostile example files through the command: exit 2, the file's name and reason, nothing
// written. (Earlier, a 16-bit PGM crashed tilegen, a 50-byte HDR made it spin for ever, and
// header-only files declaring 8192 x 8192 pixels wrote a black set after taking 1.5 GB.)
TEST_F(Tilegen, HostileExamplesAreRefusedByName) {
  const std::string corpus = WANGTILES_SOURCE_DIR "/tests/fuzz/corpus/image_file/";
  struct Row { const char* file; const char* reason; } rows[] = {
      {"hostile-pgm-16bit.pgm", "not a PNG, JPEG or BMP file"},
      {"hostile-hdr-50.hdr", "not a PNG, JPEG or BMP file"},
      {"hostile-jpeg-huffman-oversized.jpg", "cannot decode JPEG"},
      {"hostile-bmp-topdown-huge.bmp", "larger than 16384 texels a side"},
      {"hostile-bmp-header-8192.bmp", "once its sides are rounded up"},
      {"hostile-png-header-8192.png", "once its sides are rounded up"},
      {"hostile-jpeg-header-8192.jpg", "once its sides are rounded up"},
      {"hostile-png-truncated.png", "cannot decode PNG"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(Run("--example '" + corpus + r.file + "' -o '" + Path("out.png") + "'", "timeout 60"), 2);
    EXPECT_NE(Log().find("tilegen: cannot read " + corpus + r.file + ": "), std::string::npos) << Log();
    EXPECT_NE(Log().find(r.reason), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(Path("out.png")));
  }
}

// FIFOs, devices and folders: as input each fails at once with its reason; as output each is
// refused before any work and left as it was. (Earlier, tilegen waited for ever on a FIFO and
// replaced a FIFO given to -o with a regular file.)
TEST_F(Tilegen, FifosAndDevicesAreRefused) {
  const std::string fifo = Path("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string set = WANGTILES_SOURCE_DIR "/media/wang.bmp";
  struct Row { std::string args, log; } rows[] = {
      {"--example '" + fifo + "' -o '" + Path("out.png") + "'", "cannot read " + fifo + ": a pipe, not a regular file"},
      {"--check '" + fifo + "'", "cannot read " + fifo + ": a pipe, not a regular file"},
      {"--preview '" + fifo + "' 2 '" + Path("out.png") + "'", "cannot read " + fifo + ": a pipe, not a regular file"},
      {"-o '" + fifo + "'", "cannot write " + fifo + ": a pipe, not a regular file"},
      {"--preview '" + set + "' 2 '" + fifo + "'", "cannot write " + fifo + ": a pipe, not a regular file"},
      // The output's folder is checked first, before the example is read and the synthesis runs.
      {"--example '" + Path("missing.png") + "' -o '" + Path("missing/out.bmp") + "'",
       "cannot write " + Path("missing/out.bmp") + ": its folder does not exist"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(Run(r.args, "timeout 60"), 2);
    const std::string log = Log();
    EXPECT_NE(log.find(r.log), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line, one reason: " << log;
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(fs::exists(Path("out.png")));
}

// A write that fails (here at a file size limit, as on a full disk) exits 2 with the reason and
// leaves the older set as it was; links planted beside the output are not followed. (Earlier,
// a full disk replaced the old set with a truncated one and exited 0, and a link at
// OUT.tilegen-part overwrote the file it pointed at.)
TEST_F(Tilegen, FailedWritesKeepTheOldSetAndLinksAreNotFollowed) {
  const std::string out = Path("set.bmp");
  ASSERT_EQ(Run("--size 64 -o '" + out + "'"), 0);
  const std::string old = FileBytes(out);
  EXPECT_EQ(Run("--size 256 -o '" + out + "'", "ulimit -f 64;"), 2);  // 64 KiB; the set is 192 KiB
  EXPECT_NE(Log().find("cannot write " + out + ": cannot write: File too large"), std::string::npos) << Log();
  EXPECT_EQ(FileBytes(out), old);

  std::ofstream(Path("victim.txt")) << "keep me";
  fs::create_symlink(Path("victim.txt"), out + ".tilegen-part");
  fs::create_symlink(Path("victim.txt"), Path(".set.bmp.XXXXXX"));
  ASSERT_EQ(Run("--size 128 -o '" + out + "'"), 0);
  EXPECT_EQ(FileBytes(Path("victim.txt")), "keep me");
  EXPECT_NE(FileBytes(out), old);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"set.bmp", "set.bmp.tilegen-part", ".set.bmp.XXXXXX", "victim.txt", "log.txt"}));
}


}  // namespace
