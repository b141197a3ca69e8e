// The application's callbacks, handed to the framework by the entry point, and the helpers they
// share. Each returns the first failing status unchanged and reports nothing itself.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "framework/framework.h"
#include "framework/gui.h"
#include "image/file_read.h"
#include "image/image.h"
#include "synth/tilings.h"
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
// font's atlas, the tile set's images (with example:FILE too: its set is made later) and,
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
// The split view's second set (src/compare_set.h) in `mode`, or exact when its textures cannot be
// made.
void DrawCompareSetInMode(gfx::Device* device, const glm::mat4& worldViewProjection, TextureMode mode);
// Whether every part of the plane can be drawn in its own mode on `device` now: the textures its
// modes read are made or taken from their worker, as the frame's drawing does (a mode whose
// textures cannot be made goes back to exact, and is told, as there).
bool ShownModesReady(gfx::Device* device);
// The OpenGL device's first frame of a mode compiles its program for drawing: the frame draws the
// modes not yet drawn on the device, one a frame, where nobody sees it, once the input has been
// quiet for a while. Any message to the window ends the quiet; a new device has drawn none.
void NoteInput();
void ForgetDrawnModes();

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
// The set made from an example (g_ExampleTileSet) comes first, found and loaded. A file found is
// decoded again only when it is not the one kept (KeepTileSetImages), unchanged since it was read.
struct TileSetImages {
  gfx::Status found = gfx::kErrFail;
  std::string path;
  std::string searchReport;
  std::string missingFile;  // g_TileSetPath is missing: the report's message, naming it and why
  gfx::Status loaded = gfx::kErrFail;
  std::vector<gfx::Image> levels;  // empty for the set made from an example and for the kept one
  std::string loadError;
  bool madeFromExample = false;  // the set is g_ExampleTileSet (a large set is not copied)
  const std::vector<gfx::Image>* kept = nullptr;  // the kept levels of the same file, not copied
  std::optional<gfx::FileIdentity> identity;      // the file found, as it was before it was read
  synth::Tiling tiling = synth::Tiling::Edge;     // the set's kind, judged (example_tile_set.h)
};
TileSetImages LoadTileSetImages();
// The levels the set's texture is made of: g_ExampleTileSet's, the kept ones, or its own.
const std::vector<gfx::Image>& TileSetLevels(const TileSetImages& tileSet);
// A file's set, once on a device, is kept (one at a time, a later one or a made set replaces it)
// so that the next device finds it decoded when the file is unchanged.
void KeepTileSetImages(TileSetImages&& tileSet);
void ForgetKeptTileSet();
// The loader's levels of the set in the file at `path` and its kind: a file that names its kind is
// held to it (JudgeTileSetKind), one that is not of it failing as an unreadable file does
// (kErrInvalidData, the reason in `error`).
gfx::Status LoadTileSetFile(const std::string& path, std::vector<gfx::Image>* levels, synth::Tiling* tiling,
                            std::string* error);
// With example:FILE, the first device's creation: the set is made from that picture on the
// worker while the frames show the set there is, with "Making tiles from NAME..." on the overlay,
// and frames count towards quitafterframe only from the made set's first frame in the modes asked
// for on (a large set's mode textures are made on a worker after it arrives). The made set's
// device draws the edge map the first device drew from `randomStateBefore` (unless other maps were
// drawn since), so its frames are those the set would have had from the start.
void StartExampleAtStartUp(std::uint32_t randomStateBefore);
// A file dropped on the window, read and judged on the worker while the frame goes on. A tile set
// (its tiles meet the matching rules) becomes g_TileSetPath and the device is made again, as a
// device change does; any other picture is made into a tile set (g_TileSetNote says so), which
// becomes g_ExampleTileSet. A newer drop stops the work on an earlier one.
void UseDroppedTileSet(const std::string& path);
// Called every frame: tells that a set is being made, and takes what the worker finished: a tile
// set or a made set is shown through a new device; a file that cannot be read or made into tiles
// is told on stderr and in g_TileSetNote, and the set stays.
void UseFinishedExampleTileSet();
// Called every frame update after it: once example:FILE's set is on the device with the textures
// of the modes shown, frames count again (from this one).
void CountFramesOnceModesShow();
// Called every frame update with a steady clock's time in seconds: a refusal's note leaves the
// overlay once it has been shown for kRefusalNoteSeconds.
void PassTileSetNote(double time);

// Builds the random edge map at the current tile-grid size on the device into g_pRandTexture.
gfx::Status CreateRandomEdgeMap(gfx::Device* device);
// Makes the textures that `mode` reads on the device unless it has them: only the filtered modes
// read any, each only its own, so the default mode never pays for them. A large set's are made on
// a worker: *ready says whether they are on the device now. Nothing is kept on a failure.
gfx::Status EnsureModeTextures(gfx::Device* device, TextureMode mode, bool* ready);
