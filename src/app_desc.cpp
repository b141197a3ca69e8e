// The application as the framework gets it: its callbacks and start-up choices in one
// description (the window "main" with a windowed 640 x 480 device; the command line, the default
// hotkeys and error message boxes on; the cursor shown and kept inside the window in full screen),
// with its own options (tileset:, example:, mode:, compare:, tiling:, tileset2:) and what --help
// says of it.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/texture_mode.h"

namespace {

const char kSummary[] = "Real-time Wang tile texture synthesis on the graphics processor.\n";

const char kOptionsHelp[] =
    "  tileset:FILE, --tileset=FILE        show the tile set FILE instead of the wang.bmp found\n"
    "                                      by the search (exit 4 when missing, 8 when unreadable)\n"
    "  example:FILE, --example=FILE        make the tile set from the picture FILE (a photograph)\n"
    "                                      at start-up; wins over tileset:, which is shown when\n"
    "                                      FILE cannot be used (told on stderr; exit code 0).\n"
    "                                      The window opens at once with the usual set and\n"
    "                                      \"Making tiles from NAME...\" until the set is made;\n"
    "                                      quitafterframe: counts frames from the made set's on\n"
    "  mode:NAME, --mode=NAME              texture mode: exact (default), filtered, repeat, hex,\n"
    "                                      stochastic\n"
    "  compare:NAME, --compare=NAME        split view: the right part of the plane in mode NAME,\n"
    "                                      or with a second tile set of kind NAME (edge, corner,\n"
    "                                      edge3) in the same mode: tileset2:'s, else made from\n"
    "                                      the same example (example: or a dropped photograph)\n"
    "  tiling:NAME, --tiling=NAME          kind of set made from an example: edge (16 tiles, two\n"
    "                                      colours an edge; the default), corner (16 tiles chosen\n"
    "                                      by their corners' colours, no four-way seam), edge3\n"
    "                                      (81 tiles, three colours an edge)\n"
    "  tileset2:FILE, --tileset2=FILE      the second tile set of compare:KIND (exit 8 when\n"
    "                                      unreadable or not of the kind its file names)\n";

// F1 is handled in HandleKey, F4 and F5 in HandleWindowMessage. Shift+F4 acts on the right part
// only while the split view shows; otherwise it steps the main mode like plain F4.
const char kControlsHelp[] =
    "Keys:\n"
    "  Esc          quit\n"
    "  Pause        stop or restart the clock\n"
    "  F1           show or hide the help\n"
    "  F2           show or hide the device settings\n"
    "  F3           switch between the hardware and the reference device\n"
    "  F4           next texture mode (exact, filtered, repeat, hex, stochastic)\n"
    "  Shift+F4     next texture mode of the split view's right part\n"
    "  F5           split view on or off (left drag on the divider moves it)\n"
    "  F8           wireframe on or off\n"
    "  Alt+Enter    full screen or windowed\n"
    "  Home         reset the camera\n"
    "\n"
    "Mouse:\n"
    "  left drag    turns the plane\n"
    "  right drag   turns the camera\n"
    "  wheel        zooms\n"
    "  drop a file  an image file dropped on the window becomes the tile set (one that\n"
    "               cannot be loaded is reported on stderr; the tile set stays); a\n"
    "               photograph (its tiles do not match) is made into a tile set while\n"
    "               the frame goes on, the overlay saying \"Making tiles from NAME...\"\n";

// The last word given for `name`, or none.
const std::string* LastWord(const std::vector<fw::AppWord>& words, const char* name) {
  const std::string* value = nullptr;
  // Iterates by reference because the result points into `words`: a copy's address would dangle
  // after its turn. The pointer is good only as long as the caller's vector is unchanged.
  for (const fw::AppWord& word : words) {
    // No early exit, so a later word replaces an earlier one: for mode:hex mode:repeat the result
    // is "repeat".
    if (word.name == name) value = &word.value;
  }
  return value;
}

// The kind of tile set `name` names on the command line, letter case ignored.
std::optional<synth::Tiling> TilingNamed(std::string name) {
  for (char& c : name) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  return synth::TilingFromName(name);
}

}  // namespace

void TakeCommandLine(const std::vector<fw::AppWord>& words, void* /*context*/) {
  if (const std::string* name = LastWord(words, "mode")) {
    if (std::optional<TextureMode> mode = ParseTextureMode(*name)) {
      g_TextureMode = *mode;
    } else {
      std::fprintf(stderr, "wangtiles: unknown texture mode \"%s\" (exact, filtered, repeat, hex or stochastic); using exact\n",
                   name->c_str());
    }
  }
  if (const std::string* name = LastWord(words, "compare")) {
    if (std::optional<TextureMode> mode = ParseTextureMode(*name)) {
      g_CompareMode = *mode;
      g_bSplitView = true;
    } else if (std::optional<synth::Tiling> tiling = TilingNamed(*name)) {
      g_CompareTiling = *tiling;
      g_bSplitView = true;
    } else {
      std::fprintf(stderr,
                   "wangtiles: unknown texture mode \"%s\" for compare: (exact, filtered, repeat, hex or stochastic, "
                   "or a kind of tile set: edge, corner or edge3); no split view\n",
                   name->c_str());
    }
  }
  if (const std::string* name = LastWord(words, "tiling")) {
    if (std::optional<synth::Tiling> tiling = TilingNamed(*name)) {
      g_MadeTiling = *tiling;
    } else {
      std::fprintf(stderr, "wangtiles: unknown kind of tile set \"%s\" (edge, corner or edge3); using edge\n",
                   name->c_str());
    }
  }
  if (const std::string* path = LastWord(words, "tileset")) g_TileSetPath = *path;
  if (const std::string* path = LastWord(words, "example")) g_ExamplePath = *path;
  if (const std::string* path = LastWord(words, "tileset2")) g_CompareTileSetPath = *path;
}

fw::AppDesc WangtilesAppDesc() {
  return {
      .deviceCreated = HandleDeviceCreated,
      .deviceReset = HandleDeviceReset,
      .deviceLost = HandleDeviceLost,
      .deviceDestroyed = HandleDeviceDestroyed,
      .message = HandleWindowMessage,
      .keyboard = HandleKey,
      .frameRender = RenderFrame,
      .frameMove = UpdateFrame,
      .acceptDevice = AcceptDevice,
      .modifyDeviceSettings = AdjustDeviceSettings,
      .prepare = PrepareDeviceObjects,
      // A word is matched to the first option its start names: tileset2 before tileset.
      .options = {"tileset2", "tileset", "example", "mode", "compare", "tiling"},
      .commandLine = TakeCommandLine,
      .summary = kSummary,
      .optionsHelp = kOptionsHelp,
      .controlsHelp = kControlsHelp,
      .title = "main",
      .width = 640,
      .height = 480,
  };
}
