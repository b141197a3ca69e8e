// The longest frame while long work goes on beside the frames: F4 through every texture mode with
// a 4096 x 4096 tile set and with the default one ("programs": what a mode's program costs on its
// first use), example: with a 1024-pixel photograph, a drop of a 4096-pixel photograph, a drop of
// a 4096 x 4096 tile set, and F3 there and back with one and with the default set, on both
// devices at 640 x 480. Each case runs the program in a process of its own
// (this program again, with --case) and prints its longest frame (one turn of the main loop:
// messages, frame move, render, present) and its median. Needs a display: xvfb-run -a
// bench/bench_longest_frame [--cases=NAME,...]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/program.h"
#include "image/image_file.h"
#include "image/image_resize.h"
#include "src/example_tile_set.h"
#include "src/mode_textures.h"

namespace {

namespace fs = std::filesystem;

struct Turns {
  std::vector<double> milliseconds;
  // One turn of the main loop, timed (with `input` handled first, as the turn's messages); false
  // once the program ends.
  bool Run(const std::function<void()>& input = {}) {
    const auto start = std::chrono::steady_clock::now();
    if (input) input();
    const bool going = g_Framework.RunOneTurn();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return going;
  }
  // Turns until `done` holds (at most `limit` seconds of them), then `after` turns more.
  bool RunUntil(const std::function<bool()>& done, double limit = 120.0, int after = 10) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (!Run()) return false;
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limit) return false;
    }
    for (int i = 0; i < after; ++i)
      if (!Run()) return false;
    return true;
  }
  void Print(const char* what) const {
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    std::printf("  %-40s longest frame %7.1f ms, median %5.1f ms, %zu frames\n", what,
                sorted.empty() ? 0.0 : sorted.back(), median, sorted.size());
    std::fflush(stdout);
  }
};

bool ModeReady() {
  return !MissingModeTextures(ModeTextureKindsOf(g_TextureMode)).any() && !RunningModeTextureJob().any();
}

bool SetArrived() { return g_TileSetNote.empty() && !IsExampleSynthesisRunning(); }

void PressF4() {
  fw::Message message;
  message.kind = fw::MessageKind::KeyDown;
  message.key = fw::Key::F4;
  g_Framework.ProcessMessage(message);
  message.kind = fw::MessageKind::KeyUp;
  g_Framework.ProcessMessage(message);
}

int RunCase(const std::string& name, const std::string& device, const fs::path& folder) {
  const std::string deviceWord = device == "ref" ? "forceref" : "forcehal";
  const std::string label = name + " (" + device + ")";
  if (name == "modes" || name == "programs") {
    // "programs": the default set, so that a mode's first frame holds only what its program
    // costs on first use (run it with an empty MESA_SHADER_CACHE_DIR for a first run's).
    const std::string set = "tileset:" + (folder / "set4096.bmp").string();
    std::vector<const char*> words = {deviceWord.c_str(), "width:640", "height:480"};
    if (name == "modes") words.push_back(set.c_str());
    if (!StartProgram(words)) return 1;
    // Frames without input first, as a user looks before pressing F4 (the OpenGL device draws
    // the other modes' programs in their time).
    Turns warm;
    warm.RunUntil([] { return true; }, 10, 60);
    warm.Print((label + ": 60 frames before F4").c_str());
    for (int step = 0; step < kTextureModeCount; ++step) {
      PressF4();
      Turns turns;
      if (!turns.RunUntil(ModeReady)) return 1;
      turns.Print((label + ": F4 to " + TextureModeName(g_TextureMode)).c_str());
    }
  } else if (name == "example") {
    const std::string example = "example:" + (folder / "photo1024.png").string();
    if (!StartProgram({deviceWord.c_str(), "width:640", "height:480", example.c_str()})) return 1;
    Turns turns;
    if (!turns.RunUntil(SetArrived)) return 1;
    turns.Print((label + ": example: 1024 px photograph").c_str());
  } else if (name == "tileset-drop") {
    const std::string dropped = (folder / "tileset4096.bmp").string();
    if (!StartProgram({deviceWord.c_str(), "width:640", "height:480"})) return 1;
    Turns warm;
    warm.RunUntil([] { return true; }, 10, 20);
    fw::Message drop;
    drop.kind = fw::MessageKind::FileDropped;
    drop.path = dropped;
    g_Framework.ProcessMessage(drop);
    Turns turns;
    if (!turns.RunUntil([&] { return g_TileSetPath == dropped && !IsExampleSynthesisRunning(); })) return 1;
    turns.Print((label + ": drop of a 4096 x 4096 tile set").c_str());
  } else if (name == "device-change" || name == "device-change-default") {
    // "device-change-default": the default set, what a device's making costs by itself.
    const bool large = name == "device-change";
    const std::string set = "tileset:" + (folder / "tileset4096.bmp").string();
    std::vector<const char*> words = {deviceWord.c_str(), "width:640", "height:480"};
    if (large) words.push_back(set.c_str());
    if (!StartProgram(words)) return 1;
    Turns warm;
    warm.RunUntil([] { return true; }, 10, 20);
    for (int change = 0; change < 2; ++change) {
      Turns turns;
      // The device changes inside the turn that takes the key.
      if (!turns.Run([] {
            fw::Message f3;
            f3.kind = fw::MessageKind::KeyDown;
            f3.key = fw::Key::F3;
            g_Framework.ProcessMessage(f3);
            f3.kind = fw::MessageKind::KeyUp;
            g_Framework.ProcessMessage(f3);
          }) ||
          !turns.RunUntil([] { return true; }, 10, 20))
        return 1;
      turns.Print((label + (large ? ": F3 with a 4096 x 4096 tile set" : ": F3 with the default set")).c_str());
    }
  } else if (name == "drop") {
    if (!StartProgram({deviceWord.c_str(), "width:640", "height:480"})) return 1;
    Turns warm;
    warm.RunUntil([] { return true; }, 10, 20);
    fw::Message drop;
    drop.kind = fw::MessageKind::FileDropped;
    drop.path = (folder / "photo4096.png").string();
    g_Framework.ProcessMessage(drop);
    Turns turns;
    bool noted = false;
    if (!turns.RunUntil([&] {
          noted = noted || !g_TileSetNote.empty();
          return noted && SetArrived();
        }))
      return 1;
    turns.Print((label + ": drop of a 4096 px photograph").c_str());
  } else {
    std::fprintf(stderr, "unknown case %s\n", name.c_str());
    return 2;
  }
  StopProgram();
  return 0;
}

// The inputs, made once from a test photograph: a 4096 x 4096 tile set (the photograph repeated,
// which a mode takes as it takes any set), the photograph at 1024 and 4096 pixels, and the
// default tile set stretched to 4096 x 4096 (which a drop takes as a tile set).
bool MakeInputs(const fs::path& folder) {
  const auto read = [](const char* path, gfx::Image* image) {
    std::string error;
    if (gfx::Succeeded(gfx::ReadImageFile(path, image, &error))) return true;
    std::fprintf(stderr, "longest frame: %s: %s\n", path, error.c_str());
    return false;
  };
  gfx::Image defaultSet, photo;
  if (!read(WANGTILES_SOURCE_DIR "/media/wang.bmp", &defaultSet) ||
      !read(WANGTILES_SOURCE_DIR "/tests/fixtures/textures/grass_blades.png", &photo))
    return false;
  gfx::Image largeSet(4096, 4096);
  if (!gfx::ResizeImage(defaultSet, &largeSet) ||
      gfx::Failed(gfx::WriteImageFile((folder / "tileset4096.bmp").string(), largeSet, gfx::ImageFileKind::kBmp)))
    return false;
  gfx::Image set(4096, 4096);
  for (int y = 0; y < set.height; ++y)
    for (int x = 0; x < set.width; ++x) set.at(x, y) = photo.at(x % photo.width, y % photo.height);
  if (gfx::Failed(gfx::WriteImageFile((folder / "set4096.bmp").string(), set, gfx::ImageFileKind::kBmp))) return false;
  for (int side : {1024, 4096}) {
    gfx::Image scaled(side, side);
    if (!gfx::ResizeImage(photo, &scaled)) return false;
    const fs::path path = folder / ("photo" + std::to_string(side) + ".png");
    if (gfx::Failed(gfx::WriteImageFile(path.string(), scaled, gfx::ImageFileKind::kPng))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only, folderArg, caseName, device;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--cases=", 0) == 0) only = word.substr(8);
    if (word.rfind("--case=", 0) == 0) caseName = word.substr(7);
    if (word.rfind("--device=", 0) == 0) device = word.substr(9);
    if (word.rfind("--folder=", 0) == 0) folderArg = word.substr(9);
  }
  if (!caseName.empty()) return RunCase(caseName, device, folderArg);

  const fs::path folder = fs::temp_directory_path() / ("wangtiles_longest_frame_" + std::to_string(getpid()));
  fs::create_directories(folder);
  if (!MakeInputs(folder)) return 1;
  double load[3] = {};
  if (getloadavg(load, 3) < 0) load[0] = -1;
  std::printf("longest frame while long work goes on, 640 x 480 (load average %.1f at start)\n", load[0]);
  std::fflush(stdout);
  int failures = 0;
  for (const char* name :
       {"modes", "programs", "example", "drop", "tileset-drop", "device-change", "device-change-default"}) {
    if (!only.empty() && ("," + only + ",").find("," + std::string(name) + ",") == std::string::npos) continue;
    for (const char* dev : {"hal", "ref"}) {
      const pid_t child = fork();
      if (child == 0) {
        const std::string a = std::string("--case=") + name, b = std::string("--device=") + dev,
                          c = "--folder=" + folder.string();
        execl("/proc/self/exe", argv[0], a.c_str(), b.c_str(), c.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("  %s (%s): did not finish\n", name, dev);
        ++failures;
      }
    }
  }
  if (getloadavg(load, 3) < 0) load[0] = -1;
  std::printf("(load average %.1f at the end)\n", load[0]);
  fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
