// The textures the filtered texture modes read, made from the tile-set image on the CPU: the
// tile set with a mip chain that wraps across its outer border (its 4 x 4 layout continues there)
// and turns to the set's mean past one texel per tile, and its Gaussian form with the tables of
// the stochastic mode.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "gfx/device.h"
#include "image/image.h"
#include "src/histogram_transform.h"
#include "src/texture_mode.h"

// The mean colour of an image, each channel rounded, as one texel.
std::uint32_t MeanTexel(const gfx::Image& image);

// The tile set's chain: level 0 the image, then halved levels while a tile (a quarter of a side)
// is at least one texel; below that every texel is the set's mean.
std::vector<gfx::Image> TileSetMipChain(gfx::Image tileSet);

// Which of the mode textures are wanted: the filtered, repeat and hex modes read the tile set's
// chain, the stochastic mode the Gaussian form and its tables; the exact mode neither.
struct ModeTextureKinds {
  bool filteredWang = false;
  bool stochastic = false;
  bool any() const { return filteredWang || stochastic; }
  ModeTextureKinds operator|(ModeTextureKinds other) const {
    return {filteredWang || other.filteredWang, stochastic || other.stochastic};
  }
};
ModeTextureKinds ModeTextureKindsOf(TextureMode mode);
// Those the modes on screen read: the texture mode's, and the compare mode's while the view is split.
ModeTextureKinds ShownModeTextureKinds();

// The textures' chains that `kinds` names, made from the tile set's level 0 (on any thread; moved
// in where the caller has no more use for it); the others stay empty.
struct ModeTextureImages {
  std::vector<gfx::Image> filteredWang;  // TileSetMipChain
  GaussianTileSet stochastic;
};
ModeTextureImages MakeModeTextureImages(gfx::Image tileSet, ModeTextureKinds kinds);

// Makes g_pFilteredWangTexture, or g_pGaussianTexture and g_pHistogramTableTexture with
// g_mStochasticColour, on the device from the images that are not empty, freeing each image once
// it is up; the device's status when it cannot.
gfx::Status CreateModeTextures(gfx::Device* device, ModeTextureImages&& images);
// Releases the three textures, and those going up.
void ResetModeTextures();
// Releases those that `kept` does not name (and their upload).
void ReleaseModeTexturesBut(ModeTextureKinds kept);
// The kinds of `kinds` that the device lacks, made from the tile set at `path`, loaded again.
// The loader's status on a file it cannot read.
gfx::Status CreateModeTextures(gfx::Device* device, const std::string& tileSetPath, ModeTextureKinds kinds);
// The kinds of `kinds` that are not on the device.
ModeTextureKinds MissingModeTextures(ModeTextureKinds kinds);

// A set of at most this many texels has its mode textures made in the frame that first draws the
// mode (a few milliseconds); a larger one's on a worker, and put on the device a part a frame.
inline constexpr long long kModeTexturesInFrameTexels = 512 * 512;
inline constexpr long long kModeTextureTexelsPerFrame = 1024 * 1024;

// Starts putting `images` (what a job made) on the device, a part a frame from the next
// ContinueModeTextureUpload on: each texture's making, then kModeTextureTexelsPerFrame texels
// of its rows a frame. The textures become g_pFilteredWangTexture, or g_pGaussianTexture and
// g_pHistogramTableTexture with g_mStochasticColour, once all of them are up.
void BeginModeTextureUpload(gfx::Device* device, ModeTextureImages&& images);
// Once a frame: the next part of the upload going on, if one is and a mode shown reads what it
// makes. A failure ends it and waits for TakeFailedModeTextureUpload.
void ContinueModeTextureUpload();
// The kinds going up (none while no upload goes on).
ModeTextureKinds UploadingModeTextures();
// An upload that failed, once: the kinds it was for and the device's status.
struct FailedModeTextureUpload {
  ModeTextureKinds kinds;
  gfx::Status status = gfx::kOk;
};
std::optional<FailedModeTextureUpload> TakeFailedModeTextureUpload();

// The mode textures' images made on a worker thread while the frames go on, one job at a time:
// from `tileSet` when it is not empty, else from the file at `tileSetPath`, loaded there. False
// when a job is already running. A build without threads makes them when they are taken.
bool StartModeTextureJob(ModeTextureKinds kinds, gfx::Image tileSet, std::string tileSetPath);
struct ModeTextureJobResult {
  ModeTextureKinds kinds;
  gfx::Status status = gfx::kOk;  // the loader's, on a file it cannot read
  ModeTextureImages images;
};
// What the job made, once it has finished and was not forgotten.
std::optional<ModeTextureJobResult> TakeModeTextureJob();
// The kinds the running job makes (none while no job runs).
ModeTextureKinds RunningModeTextureJob();
// The tile set or the device changes: what the running job makes counts for nothing.
void ForgetModeTextureJob();
// Returns once no job runs (its result, unless forgotten, waits to be taken), or after `seconds`
// when given: whether none runs.
bool WaitForModeTextureJob(double seconds = -1);
