// Storage of the application's globals; their meaning is in app_state.h.
#include "src/app_state.h"

fw::Framework g_Framework;

std::unique_ptr<gfx::Font> g_pOverlayFont;
std::unique_ptr<gfx::Sprite> g_pOverlaySprite;
std::unique_ptr<gfx::Texture> g_pWangTexture;
std::unique_ptr<gfx::Texture> g_pRandTexture;
std::unique_ptr<gfx::Effect> g_pTileEffect;
std::unique_ptr<gfx::Texture> g_pFilteredWangTexture;
std::unique_ptr<gfx::Texture> g_pRepeatTileTexture;
gfx::Device* g_pDevice = nullptr;

QuadVertex g_QuadVertices[4];
fw::Dialog g_ButtonPanel;
fw::Dialog g_SizePanel;
fw::ModelViewerCamera g_ViewCamera;
std::uint32_t g_nTexSize = 32;
bool g_bHelpVisible = true;
std::string g_TileSetPath;
TextureMode g_TextureMode = TextureMode::Exact;
float g_fLodBias = 0.0f;
