// The application's callbacks, handed to the framework by the entry point, and the helpers they
// share. Each returns the first failing status unchanged and reports nothing itself.
#pragma once
#include <string>
#include <vector>
#include "framework/framework.h"
#include "framework/gui.h"
#include "image/image.h"
#include <glm/mat4x4.hpp>

// The callbacks below and the start-up choices, as the framework runs them.
fw::AppDesc WangtilesAppDesc();
// The words given for the application's options (the last of each counts): mode: and compare:
// name texture modes (an unknown name is told on stderr and changes nothing), tileset: and
// example: the tile set's file and the picture to make one from.
void TakeCommandLine(const std::vector<fw::AppWord>& words, void* context);

// Device choice.
bool AcceptDevice(const gfx::DeviceCaps& caps, gfx::Format adapterFormat, gfx::Format backBufferFormat,
                  bool windowed, void* context);
void AdjustDeviceSettings(fw::DeviceSettings* settings, const gfx::DeviceCaps& caps, void* context);

// Device objects. PrepareDeviceObjects runs on the framework's worker at start-up: the overlay
// font's atlas, the tile set's images (with example:FILE, the set made from that picture) and,
// when the program starts in a filtered mode, that mode's chains, for the first
// HandleDeviceCreated to upload.
void PrepareDeviceObjects(void* context);
gfx::Status HandleDeviceCreated(gfx::Device* device, const fw::BackBufferDesc& backBuffer, void* context);
gfx::Status HandleDeviceReset(gfx::Device* device, const fw::BackBufferDesc& backBuffer, void* context);
void HandleDeviceLost(void* context);
void HandleDeviceDestroyed(void* context);

// Frame.
void UpdateFrame(gfx::Device* device, double time, float elapsedTime, void* context);
void RenderFrame(gfx::Device* device, double time, float elapsedTime, void* context);
void DrawOverlayText();
// The plane through the tiling effect in the current texture mode (inside a scene).
void DrawPlane(gfx::Device* device, const glm::mat4& worldViewProjection);
// The same in `mode`, which goes back to exact when its textures cannot be made.
enum class TextureMode;
void DrawPlaneInMode(gfx::Device* device, const glm::mat4& worldViewProjection, TextureMode& mode);

// Controls and input.
gfx::Status BuildControls();
void HandleControlEvent(int event, int controlId, fw::Control* control, void* context);
long HandleWindowMessage(const fw::Message& message, bool* noFurtherProcessing, void* context);
void HandleKey(fw::Key key, bool keyDown, bool altDown, void* context);

// The tile set's path: g_TileSetPath when set (missing: the media-not-found status, with the
// file's name and the reason on stderr), else what the media search finds for "wang.bmp".
gfx::Status FindTileSet(std::string* path);
// The tile set found and decoded, touching no device and printing nothing (any thread): the
// search's status, path and what FindTileSet would have printed, then the loader's status,
// levels and reason. `loaded` is a failure when the search failed.
// The set made from an example (g_ExampleTileSet) comes first, found and loaded.
struct TileSetImages {
  gfx::Status found = gfx::kErrFail;
  std::string path;
  std::string searchReport;
  std::string missingFile;  // g_TileSetPath is missing: the report's message, naming it and why
  gfx::Status loaded = gfx::kErrFail;
  std::vector<gfx::Image> levels;
  std::string loadError;
  bool madeFromExample = false;  // the levels are a set made from an example
  std::string exampleReport;     // why the example:FILE picture could not be made into a set
};
TileSetImages LoadTileSetImages();
// The tile set of start-up (on the worker): with example:FILE the set made from that picture;
// when it cannot be made, what LoadTileSetImages finds, with the reason in exampleReport.
TileSetImages MakeStartUpTileSetImages();
// A file dropped on the window. A tile set (its tiles meet the matching rules) becomes
// g_TileSetPath and the device is made again, as a device change does; any other picture is made
// into a tile set on a worker while the frame goes on (g_TileSetNote says so), and that set
// arrives through UseFinishedExampleTileSet. A file that does not load is told on stderr and in
// g_TileSetNote, and the tile set stays.
void UseDroppedTileSet(const std::string& path);
// Once a dropped photograph's set is made: it becomes g_ExampleTileSet and the device is made
// again; when it cannot be made, the reason goes to stderr and g_TileSetNote and the set stays.
// Called every frame; does nothing while no synthesis has finished.
void UseFinishedExampleTileSet();

// Builds the random edge map at the current tile-grid size on the device into g_pRandTexture.
gfx::Status CreateRandomEdgeMap(gfx::Device* device);
// Makes the textures that `mode` reads on the device unless it has them: only the filtered modes
// read any, each only its own, so the default mode never pays for them. Nothing is kept on a failure.
gfx::Status EnsureModeTextures(gfx::Device* device, TextureMode mode);
