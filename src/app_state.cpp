// Storage of the application's globals; their meaning is in app_state.h.
#include "src/app_state.h"

// None of these is destroyed at exit: their destructors would release device objects or end the
// window system after the device or the X connection may be gone (an exit() from inside a
// library). The device callbacks release the objects while the device lives, and the framework's
// run ends the window system itself.
fw::Framework& g_Framework = *new fw::Framework;

std::unique_ptr<gfx::Font>& g_pOverlayFont = *new std::unique_ptr<gfx::Font>;
std::unique_ptr<gfx::Sprite>& g_pOverlaySprite = *new std::unique_ptr<gfx::Sprite>;
std::unique_ptr<gfx::Texture>& g_pWangTexture = *new std::unique_ptr<gfx::Texture>;
std::unique_ptr<gfx::Texture>& g_pRandTexture = *new std::unique_ptr<gfx::Texture>;
std::unique_ptr<gfx::Effect>& g_pTileEffect = *new std::unique_ptr<gfx::Effect>;
std::unique_ptr<gfx::Texture>& g_pFilteredWangTexture = *new std::unique_ptr<gfx::Texture>;
std::unique_ptr<gfx::Texture>& g_pGaussianTexture = *new std::unique_ptr<gfx::Texture>;
std::unique_ptr<gfx::Texture>& g_pHistogramTableTexture = *new std::unique_ptr<gfx::Texture>;
glm::mat4 g_mStochasticColour{1.0f};
gfx::Device* g_pDevice = nullptr;

QuadVertex g_QuadVertices[4];
fw::Dialog g_ButtonPanel;
fw::Dialog g_SizePanel;
fw::ModelViewerCamera g_ViewCamera;
std::uint32_t g_nTexSize = 32;
bool g_bHelpVisible = true;
std::string g_TileSetPath;
std::string g_ExamplePath;
std::vector<gfx::Image> g_ExampleTileSet;
synth::Tiling g_TileSetTiling = synth::Tiling::Edge;
synth::Tiling g_ExampleTileSetTiling = synth::Tiling::Edge;
synth::Tiling g_MadeTiling = synth::Tiling::Edge;
std::optional<synth::Tiling> g_CompareTiling;
std::string g_CompareTileSetPath;
std::vector<gfx::Image> g_CompareExampleTileSet;
synth::Tiling g_CompareExampleTileSetTiling = synth::Tiling::Edge;
std::vector<std::string> g_TileSetNote;
bool g_bTileSetNotePasses = false;
double g_fTileSetNoteShown = -1.0;
TextureMode g_TextureMode = TextureMode::Exact;
std::optional<TextureMode> g_CompareMode;
bool g_bSplitView = false;
float g_fDividerPosition = 0.5f;
bool g_bDividerDragged = false;
float g_fLodBias = 0.0f;
