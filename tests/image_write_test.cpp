// Tests of image writing: PNG and BMP files read back as written, and writes that fail (a FIFO,
// a device, a folder, a missing folder, a file size limit) leaving the old file and nothing else;
// a link planted beside the target is never followed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include "image/image_file.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

gfx::Image Picture(int w, int h, bool withAlpha) {
  gfx::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.at(x, y) = gfx::PackArgb(withAlpha ? unsigned(x * 9 + y) & 0xFF : 0xFF, unsigned(x * 7) & 0xFF,
                                     unsigned(y * 5) & 0xFF, unsigned(x ^ y) & 0xFF);
  return image;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class ImageWrite : public testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTestFolder("wt_image_write"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// What is written reads back texel for texel: PNG with its alpha (RGB when opaque), BMP opaque;
// odd sides give padded BMP rows.
TEST_F(ImageWrite, FilesReadBackAsWritten) {
  struct Row { const char* name; gfx::ImageFileKind kind; bool alpha; int w, h; } rows[] = {
      {"opaque.png", gfx::ImageFileKind::kPng, false, 13, 7},
      {"alpha.png", gfx::ImageFileKind::kPng, true, 13, 7},
      {"odd.bmp", gfx::ImageFileKind::kBmp, false, 13, 7},
      {"alpha.bmp", gfx::ImageFileKind::kBmp, true, 5, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const gfx::Image picture = Picture(r.w, r.h, r.alpha);
    std::string error;
    ASSERT_EQ(gfx::WriteImageFile(Path(r.name), picture, r.kind, &error), gfx::kOk) << error;
    gfx::Image back;
    ASSERT_EQ(gfx::ReadImageFile(Path(r.name), &back, &error), gfx::kOk) << error;
    ASSERT_EQ(back.width, r.w);
    ASSERT_EQ(back.height, r.h);
    for (std::size_t i = 0; i < back.texels.size(); ++i) {
      const std::uint32_t want = r.kind == gfx::ImageFileKind::kBmp ? picture.texels[i] | 0xFF000000u : picture.texels[i];
      ASSERT_EQ(back.texels[i], want) << i;
    }
    // A new file gets the usual permissions, not the temporary's 0600.
    struct stat st {};
    ASSERT_EQ(::stat(Path(r.name).c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"opaque.png", "alpha.png", "odd.bmp", "alpha.bmp"}));
}

// Each target that cannot take the file is refused with its reason; what was there stays, and
// no temporary is left. (Earlier, a FIFO made the screenshot hang at exit, tilegen replaced a
// FIFO or device with a regular file, and a full disk left a truncated file, reported as made.)
// A PNG's text entries are written with it and read back; a BMP refuses them and writes nothing.
TEST_F(ImageWrite, PngTextEntriesAreWrittenAndABmpRefusesThem) {
  const gfx::Image picture = Picture(6, 4, false);
  const std::vector<gfx::PngText> texts = {{"wangtiles:tiling", "edge3"}};
  std::string error;
  ASSERT_EQ(gfx::WriteImageFile(Path("set.png"), picture, gfx::ImageFileKind::kPng, &error, texts), gfx::kOk) << error;
  gfx::Image back;
  std::vector<gfx::PngText> read;
  ASSERT_EQ(gfx::ReadImageFile(Path("set.png"), &back, &error, &read), gfx::kOk) << error;
  EXPECT_EQ(read, texts);
  EXPECT_EQ(back.texels, picture.texels);
  EXPECT_EQ(gfx::WriteImageFile(Path("set.bmp"), picture, gfx::ImageFileKind::kBmp, &error, texts), gfx::kErrInvalidArg);
  EXPECT_EQ(error, "a BMP file holds no text entries");
  EXPECT_EQ(gfx::WriteImageFile(Path("bad.png"), picture, gfx::ImageFileKind::kPng, &error, {{"", "x"}}),
            gfx::kErrInvalidArg);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"set.png"});
}

TEST_F(ImageWrite, FailedWritesLoseNothing) {
  const gfx::Image picture = Picture(64, 64, false);
  ASSERT_EQ(::mkfifo(Path("fifo.png").c_str(), 0600), 0);
  fs::create_directory(Path("folder.png"));
  struct Row { std::string path; const char* reason; } rows[] = {
      {Path("fifo.png"), "a pipe, not a regular file"},
      {Path("folder.png"), "a folder, not a file"},
      {"/dev/full", "a device, not a regular file"},
      {Path("missing/out.png"), "its folder does not exist"},
      {Path("fifo.png") + "/out.png", "its folder is not a folder"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string error;
    EXPECT_EQ(gfx::WriteImageFile(r.path, picture, gfx::ImageFileKind::kPng, &error), gfx::kErrFail);
    EXPECT_EQ(error, r.reason);
  }
  struct stat st {};
  ASSERT_EQ(::stat(Path("fifo.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_directory(Path("folder.png")));
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"fifo.png", "folder.png"}));
}

// A file size limit (as a full disk would): the write fails with the reason, the old file is
// unchanged and no temporary is left. In a child, since the limit holds for the whole process.
TEST_F(ImageWrite, AFileSizeLimitLeavesTheOldFile) {
  const std::string path = Path("set.bmp");
  ASSERT_EQ(gfx::WriteImageFile(path, Picture(8, 8, false), gfx::ImageFileKind::kBmp), gfx::kOk);
  const std::string old = Contents(path);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);  // the writer must not run into it
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const gfx::Status status = gfx::WriteImageFile(path, Picture(64, 64, false), gfx::ImageFileKind::kBmp, &error);
    ::_exit(status == gfx::kErrFail && error == "cannot write: File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"set.bmp"});
}

// Links planted where a writer might put its temporary (the name tilegen used, and names like
// the writer's own) are never followed: the file they point at stays as it was.
TEST_F(ImageWrite, PlantedLinksAreNotFollowed) {
  const std::string victim = Path("victim.txt");
  std::ofstream(victim) << "keep me";
  for (const char* name : {"out.png.tilegen-part", ".out.png.000000", ".out.png.XXXXXX", "out.png.tmp"})
    fs::create_symlink(victim, Path(name));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(gfx::WriteImageFile(Path("out.png"), Picture(16, 16, i == 1), gfx::ImageFileKind::kPng), gfx::kOk);
  EXPECT_EQ(Contents(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(Path("out.png.tilegen-part")));
  EXPECT_EQ(Names(dir_).size(), 6u);  // the victim, four links and the written file
}

}  // namespace
