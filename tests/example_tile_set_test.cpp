// Tile sets made inside the program from a picture: which pictures count as tile sets already
// (the committed set and sets the synthesis made) and which as photographs (the texture fixtures);
// then the whole program (real window, OpenGL device, then the reference device) given
// example:FILE at start-up or a dropped photograph, good, too small or unreadable, and two drops
// in a row. Runs on a display (the tests run under Xvfb); the judgement needs none.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "image/image_file.h"
#include "image/image_load.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/example_tile_set.h"
#include "synth/tile_synthesis.h"
#include "tests/app_fixture.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

std::string FixturePath(const std::string& name) {
  return std::string(WANGTILES_SOURCE_DIR) + "/tests/fixtures/textures/" + name;
}

gfx::Image ReadFixture(const std::string& name) {
  gfx::Image image;
  std::string error;
  EXPECT_EQ(gfx::ReadImageFile(FixturePath(name), &image, &error), gfx::kOk) << name << ": " << error;
  return image;
}

gfx::Image Crop(const gfx::Image& image, int w, int h) {
  gfx::Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = image.at(x, y);
  return out;
}

void WriteBmp(const fs::path& path, const gfx::Image& image) {
  ASSERT_EQ(gfx::WriteImageFile(path.string(), image, gfx::ImageFileKind::kBmp), gfx::kOk);
}

std::vector<gfx::Image> Levels(const gfx::Image& picture) {
  std::vector<gfx::Image> levels;
  EXPECT_EQ(gfx::MakeTextureLevels(picture, levels), gfx::kOk);
  return levels;
}

std::vector<gfx::Image> MadeFrom(const gfx::Image& example) {
  std::vector<gfx::Image> levels;
  std::string error;
  EXPECT_TRUE(MakeExampleTileSet(example, &levels, &error)) << error;
  return levels;
}

// A set of 1024 x 1024 texels, judged on a smaller level.
std::vector<gfx::Image> LargeSetMadeFrom(const gfx::Image& example) {
  synth::TileSetOptions options;
  options.size = 1024;
  options.example = &example;
  gfx::Image made;
  std::string error;
  EXPECT_TRUE(synth::MakeTileSet(options, &made, &error)) << error;
  return Levels(made);
}

// A picture four times the size in each direction, each texel a 4 x 4 block.
gfx::Image Enlarged(const gfx::Image& image) {
  gfx::Image out(image.width * 4, image.height * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(x / 4, y / 4);
  return out;
}

TEST(TileSetOrPhotograph, TileSetsPassAndPhotographsDoNot) {
  std::vector<gfx::Image> committed;
  ASSERT_EQ(gfx::LoadTextureImage(std::string(WANGTILES_SOURCE_DIR) + "/media/wang.bmp", committed), gfx::kOk);
  const gfx::Image rock = ReadFixture("rock.png");
  const struct {
    const char* what;
    std::vector<gfx::Image> levels;
    bool tileSet;
  } cases[] = {
      {"the committed wang.bmp", committed, true},
      {"a 1024 x 1024 set made from wood.jpg", LargeSetMadeFrom(ReadFixture("wood.jpg")), true},
      {"a set made from rock.png", MadeFrom(rock), true},
      {"a set made from grass.png", MadeFrom(ReadFixture("grass.png")), true},
      {"a flat picture", Levels(gfx::Image(64, 64, 0xFF336699u)), true},
      {"a 4 x 4 picture, too small to judge", Levels(Crop(rock, 4, 4)), true},
      {"the old synthesis's set from grass_blades.png (seams inside its tiles)",
       Levels(ReadFixture("../old_synthesis_grass_blades.png")), true},
      {"rock.png", Levels(rock), false},
      {"rock.png enlarged to 1024 x 1024", Levels(Enlarged(rock)), false},
      {"grass.png", Levels(ReadFixture("grass.png")), false},
      {"sand.png", Levels(ReadFixture("sand.png")), false},
      {"soil.png", Levels(ReadFixture("soil.png")), false},
      {"stone_pebbles.png", Levels(ReadFixture("stone_pebbles.png")), false},
      {"wood.jpg", Levels(ReadFixture("wood.jpg")), false},
      {"bark.png", Levels(ReadFixture("bark.png")), false},
      {"cobbles.png", Levels(ReadFixture("cobbles.png")), false},
      {"cracks.png", Levels(ReadFixture("cracks.png")), false},
      {"granite.png", Levels(ReadFixture("granite.png")), false},
      {"layered_rock.png", Levels(ReadFixture("layered_rock.png")), false},
      {"grass_blades.png", Levels(ReadFixture("grass_blades.png")), false},
      {"leaf_veins.png", Levels(ReadFixture("leaf_veins.png")), false},
      {"a 64 x 64 piece of rock.png", Levels(Crop(rock, 64, 64)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTileSetPicture(c.levels), c.tileSet) << c.what;
}

// The program with a flat red wang.bmp found by the search, and the pictures it is given.
class ExampleTileSetProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
    folder_ = MakeTestFolder("wt_example");
    WriteBmp(folder_ / "wang.bmp", gfx::Image(64, 64, 0xFFC80000u));
    WriteBmp(folder_ / "green.bmp", gfx::Image(64, 64, 0xFF00C800u));
    rock_ = ReadFixture("rock.png");
    grass_ = ReadFixture("grass.png");
    fs::copy_file(FixturePath("rock.png"), folder_ / "rock.png");
    fs::copy_file(FixturePath("grass.png"), folder_ / "grass.png");
    WriteBmp(folder_ / "small.bmp", Crop(rock_, 64, 64));
    std::ofstream(folder_ / "text.bmp") << "not an image";
    setenv("WANGTILES_DATA_DIR", folder_.c_str(), 1);
    ASSERT_EQ(BuildControlsOnce(), gfx::kOk);
  }
  void TearDown() override {
    if (folder_.empty()) return;
    unsetenv("WANGTILES_DATA_DIR");
    fs::remove_all(folder_);
  }

  // `words`: the command line after the program's name.
  void Start(std::vector<std::string> words = {}) {
    fw::AppDesc desc = WangtilesAppDesc();
    desc.noErrorMessageBoxes = true;
    words.insert(words.begin(), "wangtiles");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    ASSERT_EQ(g_Framework.Start(desc, int(argv.size()), argv.data()), gfx::kOk);
    ASSERT_TRUE(g_Framework.RunOneTurn());
  }
  void Drop(const std::string& name) {
    fw::Message message;
    message.kind = fw::MessageKind::FileDropped;
    message.path = (folder_ / name).string();
    g_Framework.ProcessMessage(message);
  }
  // Turns of the main loop until the worker has judged the drop a photograph and the overlay says so.
  void WaitForNote() {
    for (int turn = 0; turn < 2000 && g_TileSetNote.empty(); ++turn) {
      ASSERT_TRUE(g_Framework.RunOneTurn());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The syntheses end; the next turn's frame takes what they made.
  void FinishSyntheses() {
    WaitForExampleSyntheses();
    ASSERT_TRUE(g_Framework.RunOneTurn());
  }
  // The colour at the plane's middle in the frame the program draws now.
  static std::uint32_t PlaneMiddle() {
    gfx::Device* device = g_Framework.Device();
    RenderFrame(device, 0.0, 0.0f, nullptr);
    gfx::Image frame;
    EXPECT_EQ(device->ReadBack(&frame), gfx::kOk);
    return frame.empty() ? 0 : frame.at(320, 250) & 0x00FFFFFFu;
  }
  static bool Shows(const gfx::Image& example) {
    const std::vector<gfx::Image> made = MadeFrom(example);
    return !g_ExampleTileSet.empty() && !made.empty() && g_ExampleTileSet[0].texels == made[0].texels;
  }

  fs::path folder_;
  gfx::Image rock_, grass_;
};

// example: at start-up: the first frames show the set there is, with the line on the overlay, and
// the made set arrives on a new device.
TEST_F(ExampleTileSetProgram, ExampleAtStartUpArrivesWhileTheFramesGoOn) {
  g_ExamplePath = (folder_ / "rock.png").string();
  Start();
  EXPECT_EQ(g_TileSetNote, std::vector<std::string>{"Making tiles from rock.png..."});
  EXPECT_EQ(PlaneMiddle(), 0xC80000u) << "the searched wang.bmp while the set is made";
  FinishSyntheses();
  EXPECT_TRUE(Shows(rock_));
  EXPECT_NE(PlaneMiddle(), 0xC80000u) << "the frame shows the set made from rock.png";
  EXPECT_TRUE(g_TileSetNote.empty());
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  EXPECT_TRUE(Shows(rock_)) << "kept by a device change";
  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

// (Files that cannot be read at all are in tests/e2e/example_option.sh.)
TEST_F(ExampleTileSetProgram, ExampleTooSmallIsToldAndTheSetStays) {
  g_ExamplePath = (folder_ / "small.bmp").string();
  testing::internal::CaptureStderr();
  Start();
  FinishSyntheses();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("wangtiles: cannot make tiles from " + g_ExamplePath +
                      ": the example is 64 x 64 pixels; tiles of 64 texels need at least 96 x 96; the tile set stays"),
            std::string::npos)
      << told;
  EXPECT_TRUE(g_ExampleTileSet.empty());
  EXPECT_EQ(PlaneMiddle(), 0xC80000u) << "the searched wang.bmp";
  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

TEST_F(ExampleTileSetProgram, DroppedPhotographIsMadeIntoTheSetWhileTheFrameGoesOn) {
  Start();
  EXPECT_EQ(PlaneMiddle(), 0xC80000u);
  const gfx::Device* before = g_Framework.Device();
  Drop("rock.png");
  EXPECT_EQ(g_Framework.Device(), before) << "the drop returns before the file is read";
  WaitForNote();
  EXPECT_EQ(g_TileSetNote, std::vector<std::string>{"Making tiles from rock.png..."});
  EXPECT_EQ(g_Framework.Device(), before) << "the frame goes on while the set is made";
  EXPECT_EQ(PlaneMiddle(), 0xC80000u) << "the frame goes on with the set it has";

  FinishSyntheses();
  EXPECT_TRUE(g_TileSetNote.empty());
  EXPECT_TRUE(Shows(rock_));
  EXPECT_NE(PlaneMiddle(), 0xC80000u);
  EXPECT_TRUE(g_TileSetPath.empty());
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  EXPECT_TRUE(Shows(rock_)) << "kept by a device change";
  EXPECT_NE(PlaneMiddle(), 0xC80000u);

  // A tile set dropped afterwards takes the place of the made one.
  Drop("green.bmp");
  FinishSyntheses();
  EXPECT_TRUE(g_ExampleTileSet.empty());
  EXPECT_EQ(PlaneMiddle(), 0x00C800u);
  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

TEST_F(ExampleTileSetProgram, TheNewestDropWins) {
  Start();
  Drop("rock.png");
  Drop("grass.png");
  WaitForNote();
  EXPECT_EQ(g_TileSetNote, std::vector<std::string>{"Making tiles from grass.png..."});
  FinishSyntheses();
  EXPECT_TRUE(Shows(grass_)) << "the later photograph";

  // A tile set dropped while a photograph is made: the tile set stays, the made set never comes.
  Drop("rock.png");
  Drop("green.bmp");
  FinishSyntheses();
  EXPECT_TRUE(g_TileSetNote.empty());
  EXPECT_TRUE(g_ExampleTileSet.empty());
  EXPECT_EQ(PlaneMiddle(), 0x00C800u);
  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

// A device change while a set is made does not wait for it: the set arrives on the new device.
// The end of the program stops the synthesis, which never arrives.
TEST_F(ExampleTileSetProgram, DeviceChangesGoOnAndTheEndStopsTheSynthesis) {
  Start();
  Drop("rock.png");
  ASSERT_EQ(g_Framework.ToggleReference(), gfx::kOk);
  FinishSyntheses();
  EXPECT_TRUE(Shows(rock_));
  EXPECT_EQ(g_Framework.Settings().deviceType, gfx::DeviceType::Reference);
  EXPECT_NE(PlaneMiddle(), 0xC80000u);

  Drop("grass.png");
  WaitForNote();
  g_Framework.Shutdown();
  EXPECT_FALSE(IsExampleSynthesisRunning());
  EXPECT_FALSE(TakeFinishedSynthesis().has_value()) << "a stopped synthesis leaves no result";
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

TEST_F(ExampleTileSetProgram, DroppedFilesThatCannotBeMadeAreToldAndTheSetStays) {
  Start();
  const gfx::Device* before = g_Framework.Device();
  const struct {
    const char* name;
    std::vector<std::string> note;
    std::string told;
  } cases[] = {
      {"small.bmp",
       {"Cannot make tiles from small.bmp:",
        "the example is 64 x 64 pixels; tiles of 64 texels need at least 96 x 96; the tile set stays"},
       "cannot make tiles from " + (folder_ / "small.bmp").string() + ": the example is 64 x 64 pixels"},
      {"text.bmp", {"text.bmp cannot be the tile set:", "not a PNG, JPEG or BMP file; the tile set stays"},
       (folder_ / "text.bmp").string() + " cannot be the tile set: not a PNG, JPEG or BMP file; the tile set stays"},
      {"missing.bmp", {"missing.bmp cannot be the tile set:", "no such file; the tile set stays"},
       (folder_ / "missing.bmp").string() + " cannot be the tile set: no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    Drop(c.name);
    FinishSyntheses();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(g_TileSetNote, c.note);
    EXPECT_TRUE(g_ExampleTileSet.empty());
    EXPECT_EQ(g_Framework.Device(), before);
    EXPECT_EQ(PlaneMiddle(), 0xC80000u);
  }
  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

// A refusal's note leaves the overlay 8 s after the first frame update that shows it, and a later
// drop's note replaces it and starts its own 8 s (it stayed for good). The frame updates read a
// steady clock; here its times are given to PassTileSetNote as the frame update gives them.
TEST_F(ExampleTileSetProgram, RefusalNotesLeaveAfterEightSeconds) {
  Start();
  testing::internal::CaptureStderr();
  Drop("text.bmp");
  FinishSyntheses();  // its turn shows the refusal and starts its time
  ASSERT_EQ(g_TileSetNote.size(), 2u);
  EXPECT_EQ(g_TileSetNote[0], "text.bmp cannot be the tile set:");
  const double shown = g_fTileSetNoteShown;
  ASSERT_GT(shown, 0.0);
  ASSERT_TRUE(g_Framework.RunOneTurn());
  EXPECT_FALSE(g_TileSetNote.empty()) << "more turns within the 8 s keep it";
  PassTileSetNote(shown + kRefusalNoteSeconds - 0.01);
  EXPECT_FALSE(g_TileSetNote.empty());
  PassTileSetNote(shown + kRefusalNoteSeconds);
  EXPECT_TRUE(g_TileSetNote.empty());

  Drop("text.bmp");
  FinishSyntheses();
  const double first = g_fTileSetNoteShown;
  Drop("small.bmp");  // its synthesis refuses it: a note of its own, with its own time
  FinishSyntheses();
  ASSERT_EQ(g_TileSetNote.size(), 2u);
  EXPECT_EQ(g_TileSetNote[0], "Cannot make tiles from small.bmp:");
  EXPECT_GE(g_fTileSetNoteShown, first);
  PassTileSetNote(g_fTileSetNoteShown + kRefusalNoteSeconds - 0.01);
  EXPECT_FALSE(g_TileSetNote.empty());
  PassTileSetNote(g_fTileSetNoteShown + kRefusalNoteSeconds);
  EXPECT_TRUE(g_TileSetNote.empty());

  // The line of a running synthesis is no refusal: it stays however long it takes.
  Drop("rock.png");
  WaitForNote();
  ASSERT_FALSE(g_TileSetNote.empty());
  PassTileSetNote(1e12);
  EXPECT_EQ(g_TileSetNote, std::vector<std::string>{"Making tiles from rock.png..."});
  FinishSyntheses();
  testing::internal::GetCapturedStderr();
  g_Framework.Shutdown();
  EXPECT_EQ(g_Framework.ExitCode(), 0);
}

}  // namespace

