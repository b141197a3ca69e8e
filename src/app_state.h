// The application's globals: device objects, the plane, the panels, the camera, the tile-grid
// size and the help flag, shared by the callbacks in this folder. Device objects are null when
// absent and are made and released only by the device callbacks (the edge map also by the slider).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/camera.h"
#include "framework/framework.h"
#include "framework/gui.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/font.h"
#include "image/image.h"
#include "gfx/sprite.h"
#include "src/texture_mode.h"
#include "synth/tilings.h"

// Control ids.
inline constexpr int ID_FULLSCREEN_BUTTON = 1;
inline constexpr int ID_REF_BUTTON = 2;
inline constexpr int ID_DEVICE_BUTTON = 3;
inline constexpr int ID_SIZE_LABEL = 4;
inline constexpr int ID_SIZE_SLIDER = 5;

// One vertex of the plane: position, then texture coordinate (20 bytes).
struct QuadVertex {
  float x, y, z;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 20);

// The framework and the device objects are never destroyed at exit (see app_state.cpp).
extern fw::Framework& g_Framework;

extern std::unique_ptr<gfx::Font>& g_pOverlayFont;
extern std::unique_ptr<gfx::Sprite>& g_pOverlaySprite;
extern std::unique_ptr<gfx::Texture>& g_pWangTexture;
extern std::unique_ptr<gfx::Texture>& g_pRandTexture;
extern std::unique_ptr<gfx::Effect>& g_pTileEffect;
// What the filtered texture modes read: the tile set with a wrapped mip chain; for the stochastic
// mode its Gaussian form, the tables back to its histogram and the matrix back to its colours.
extern std::unique_ptr<gfx::Texture>& g_pFilteredWangTexture;
extern std::unique_ptr<gfx::Texture>& g_pGaussianTexture;
extern std::unique_ptr<gfx::Texture>& g_pHistogramTableTexture;
extern glm::mat4 g_mStochasticColour;
extern gfx::Device* g_pDevice;  // borrowed: the device of the latest creation

extern QuadVertex g_QuadVertices[4];
extern fw::Dialog g_ButtonPanel;
extern fw::Dialog g_SizePanel;
extern fw::ModelViewerCamera g_ViewCamera;
extern std::uint32_t g_nTexSize;
extern bool g_bHelpVisible;
// The tile set's file: from "tileset:FILE" or the latest file dropped on the window; empty
// while the media search chooses.
extern std::string g_TileSetPath;
// The picture named by "example:FILE", made into the tile set at start-up; empty when not given.
extern std::string g_ExamplePath;
// The tile set made from an example (example:FILE or a dropped photograph), as texture levels:
// shown instead of the file while not empty.
extern std::vector<gfx::Image> g_ExampleTileSet;
// The kind of the set shown (synth/tilings.h): its file's, or the made set's; edge at start.
// It decides which lookup the exact and filtered modes draw with and what the random edge map's
// texture holds (the edge map itself, or the tile map made from it).
extern synth::Tiling g_TileSetTiling;
// The kind of g_ExampleTileSet, and the kind that example:FILE and dropped photographs are made
// into (tiling:NAME; edge unless given).
extern synth::Tiling g_ExampleTileSetTiling;
extern synth::Tiling g_MadeTiling;
// compare:KIND: the kind of the split view's second set, drawn in its right part; the second set's
// file (tileset2:FILE), and the second set made from an example (as texture levels) with its kind.
extern std::optional<synth::Tiling> g_CompareTiling;
extern std::string g_CompareTileSetPath;
extern std::vector<gfx::Image> g_CompareExampleTileSet;
extern synth::Tiling g_CompareExampleTileSetTiling;
// The overlay's lines about the tile set (a synthesis running, a dropped file refused); empty
// unless a file was dropped.
extern std::vector<std::string> g_TileSetNote;
// Whether g_TileSetNote is a refusal, which leaves the overlay kRefusalNoteSeconds after the
// first frame update that shows it (g_fTileSetNoteShown, in seconds of a steady clock, below 0
// until then); a note that a synthesis is running stays until it ends.
inline constexpr double kRefusalNoteSeconds = 8.0;
extern bool g_bTileSetNotePasses;
extern double g_fTileSetNoteShown;
// The texture mode (F4, mode:NAME), exact at start; it outlives devices.
extern TextureMode g_TextureMode;
// The split view (compare:MODE, F5, Shift+F4): the right part's mode, whether it shows, the
// divider's place as a fraction of the width (the middle at first) and whether a drag holds it.
extern std::optional<TextureMode> g_CompareMode;
extern bool g_bSplitView;
extern float g_fDividerPosition;
extern bool g_bDividerDragged;
// Level-of-detail bias of the filtered modes: 0, or very negative to read level 0 only (measurements).
extern float g_fLodBias;
