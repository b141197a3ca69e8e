// Mip chains for the filtered texture modes, made on the CPU (image/mip_chain.h) so both devices
// get the same bytes, and their textures on the device.
#include "src/mode_textures.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>
#include "gfx/thread_support.h"
#include "image/image_load.h"
#include "image/mip_chain.h"
#include "gfx/texture_from_file.h"
#include "src/app_callbacks.h"
#include "src/app_state.h"
#include "src/split_view.h"

std::uint32_t MeanTexel(const gfx::Image& image) {
  // Guards the division by the texel count below.
  if (image.empty()) return 0;
  // 64 bits, because a 32-bit sum of channels at 255 would overflow beyond about 16.8 million
  // texels, as in an 8192 x 8192 image.
  std::uint64_t sums[4] = {};
  for (std::uint32_t texel : image.texels)
    for (int c = 0; c < 4; ++c) sums[c] += (texel >> (8 * c)) & 0xFF;
  const std::uint64_t n = image.texels.size();
  std::uint32_t channels[4];
  for (int c = 0; c < 4; ++c) channels[c] = std::uint32_t((sums[c] + n / 2) / n);
  return gfx::PackArgb(channels[3], channels[2], channels[1], channels[0]);
}

std::vector<gfx::Image> TileSetMipChain(gfx::Image tileSet) {
  const std::uint32_t mean = MeanTexel(tileSet);
  std::vector<gfx::Image> levels = gfx::MipChain(std::move(tileSet));
  for (gfx::Image& level : levels)
    if (level.width < 4 || level.height < 4) std::fill(level.texels.begin(), level.texels.end(), mean);
  return levels;
}

ModeTextureKinds ModeTextureKindsOf(TextureMode mode) {
  switch (mode) {
    case TextureMode::Exact: return {};
    case TextureMode::Filtered:
    case TextureMode::Repeat:
    case TextureMode::Hex: return {.filteredWang = true};
    case TextureMode::Stochastic: return {.stochastic = true};
  }
  return {};
}

ModeTextureKinds ShownModeTextureKinds() {
  const ModeTextureKinds kinds = ModeTextureKindsOf(g_TextureMode);
  return SplitViewShown() && !SplitRightDrawsCompareSet() ? kinds | ModeTextureKindsOf(SplitRightMode()) : kinds;
}

ModeTextureImages MakeModeTextureImages(gfx::Image tileSet, ModeTextureKinds kinds) {
  ModeTextureImages images;
  // The Gaussian form only reads the set, so it must come before the chain, which moves the set
  // away.
  if (kinds.stochastic) images.stochastic = MakeGaussianTileSet(tileSet);
  if (kinds.filteredWang) images.filteredWang = TileSetMipChain(std::move(tileSet));
  return images;
}

gfx::Status CreateModeTextures(gfx::Device* device, ModeTextureImages&& images) {
  if (!images.filteredWang.empty()) {
    const gfx::Status status =
        gfx::CreateTextureFromImages(*device, std::move(images.filteredWang), &g_pFilteredWangTexture);
    if (gfx::Failed(status)) return status;
  }
  if (!images.stochastic.levels.empty()) {
    gfx::Status status =
        gfx::CreateTextureFromImages(*device, std::move(images.stochastic.levels), &g_pGaussianTexture);
    if (gfx::Failed(status)) return status;
    status = gfx::CreateTextureFromImages(*device, {std::move(images.stochastic.table)}, &g_pHistogramTableTexture);
    if (gfx::Failed(status)) return status;
    // Set only once both textures exist, since the matrix belongs to that pair. After an earlier
    // failure, textures already made stay in place.
    g_mStochasticColour = images.stochastic.colour;
  }
  return gfx::kOk;
}

namespace {

struct ModeTextureUpload {
  ModeTextureKinds kinds;
  gfx::TextureUpload filteredWang, gaussian, table;
  glm::mat4 colour{1.0f};
};
std::optional<ModeTextureUpload> g_ModeTextureUpload;
std::optional<FailedModeTextureUpload> g_FailedModeTextureUpload;

}  // namespace

void BeginModeTextureUpload(gfx::Device* device, ModeTextureImages&& images) {
  g_ModeTextureUpload.reset();
  ModeTextureUpload upload;
  if (!images.filteredWang.empty()) {
    upload.kinds.filteredWang = true;
    upload.filteredWang.Begin(*device, std::move(images.filteredWang));
  }
  if (!images.stochastic.levels.empty()) {
    upload.kinds.stochastic = true;
    upload.gaussian.Begin(*device, std::move(images.stochastic.levels));
    upload.table.Begin(*device, {std::move(images.stochastic.table)});
    upload.colour = images.stochastic.colour;
  }
  if (upload.kinds.any()) g_ModeTextureUpload = std::move(upload);
}

void ContinueModeTextureUpload() {
  if (!g_ModeTextureUpload) return;
  ModeTextureUpload& upload = *g_ModeTextureUpload;
  // It waits while no mode on screen reads what it makes (as a job's result waits to be taken).
  const ModeTextureKinds shown = ShownModeTextureKinds();
  if (!(upload.kinds.filteredWang && shown.filteredWang) && !(upload.kinds.stochastic && shown.stochastic)) return;
  // One part a frame; once every part is up, the textures are the modes'.
  for (gfx::TextureUpload* part : {&upload.filteredWang, &upload.gaussian, &upload.table}) {
    if (!part->Started() || part->Done()) continue;
    const gfx::Status status = part->Continue(kModeTextureTexelsPerFrame);
    if (gfx::Failed(status)) {
      g_FailedModeTextureUpload = FailedModeTextureUpload{upload.kinds, status};
      g_ModeTextureUpload.reset();
      return;
    }
    break;
  }
  for (gfx::TextureUpload* part : {&upload.filteredWang, &upload.gaussian, &upload.table})
    if (part->Started() && !part->Done()) return;
  if (upload.kinds.filteredWang) g_pFilteredWangTexture = upload.filteredWang.Take();
  if (upload.kinds.stochastic) {
    g_pGaussianTexture = upload.gaussian.Take();
    g_pHistogramTableTexture = upload.table.Take();
    g_mStochasticColour = upload.colour;
  }
  g_ModeTextureUpload.reset();
}

std::optional<FailedModeTextureUpload> TakeFailedModeTextureUpload() {
  return std::exchange(g_FailedModeTextureUpload, std::nullopt);
}

ModeTextureKinds UploadingModeTextures() { return g_ModeTextureUpload ? g_ModeTextureUpload->kinds : ModeTextureKinds{}; }

void ResetModeTextures() {
  g_ModeTextureUpload.reset();
  g_FailedModeTextureUpload.reset();
  g_pFilteredWangTexture.reset();
  g_pGaussianTexture.reset();
  g_pHistogramTableTexture.reset();
}

void ReleaseModeTexturesBut(ModeTextureKinds kept) {
  if (!kept.filteredWang) g_pFilteredWangTexture.reset();
  if (!kept.stochastic) {
    g_pGaussianTexture.reset();
    g_pHistogramTableTexture.reset();
  }
  const ModeTextureKinds uploading = UploadingModeTextures();
  if ((uploading.filteredWang && !kept.filteredWang) || (uploading.stochastic && !kept.stochastic))
    g_ModeTextureUpload.reset();
}

ModeTextureKinds MissingModeTextures(ModeTextureKinds kinds) {
  // The stochastic pair counts as present only when both are there, so a half-made pair is made
  // again in full.
  return {.filteredWang = kinds.filteredWang && !g_pFilteredWangTexture,
          .stochastic = kinds.stochastic && !(g_pGaussianTexture && g_pHistogramTableTexture)};
}

gfx::Status CreateModeTextures(gfx::Device* device, const std::string& tileSetPath, ModeTextureKinds kinds) {
  kinds = MissingModeTextures(kinds);
  if (!kinds.any()) return gfx::kOk;
  std::vector<gfx::Image> loaded;
  synth::Tiling tiling = synth::Tiling::Edge;  // a file that names its kind has its own sides
  gfx::Status status = LoadTileSetFile(tileSetPath, &loaded, &tiling, nullptr);
  if (gfx::Failed(status)) return status;
  gfx::Image top = std::move(loaded[0]);  // the chains start from level 0 alone
  loaded.clear();
  return CreateModeTextures(device, MakeModeTextureImages(std::move(top), kinds));
}

namespace {

struct ModeTextureJob {
  ModeTextureKinds kinds;
  std::future<ModeTextureJobResult> result;
  bool counts = true;
};
std::optional<ModeTextureJob> g_ModeTextureJob;

bool Finished(const std::future<ModeTextureJobResult>& result) {
  const std::future_status status = result.wait_for(std::chrono::seconds(0));
  return status == std::future_status::ready || status == std::future_status::deferred;
}

}  // namespace

bool StartModeTextureJob(ModeTextureKinds kinds, gfx::Image tileSet, std::string tileSetPath) {
  if (g_ModeTextureJob) return false;
  const std::launch launch = gfx::kCanStartThreads ? std::launch::async : std::launch::deferred;
  auto make = [kinds, tileSet = std::move(tileSet), path = std::move(tileSetPath)]() mutable {
    ModeTextureJobResult made;
    made.kinds = kinds;
    if (tileSet.empty()) {
      std::vector<gfx::Image> loaded;
      synth::Tiling tiling = synth::Tiling::Edge;  // a file that names its kind has its own sides
      made.status = LoadTileSetFile(path, &loaded, &tiling, nullptr);
      if (gfx::Failed(made.status)) return made;
      tileSet = std::move(loaded[0]);  // the chains start from level 0 alone
    }
    made.images = MakeModeTextureImages(std::move(tileSet), kinds);
    return made;
  };
  try {
    g_ModeTextureJob = ModeTextureJob{kinds, std::async(launch, std::move(make))};
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the caller makes them itself
  }
  return true;
}

std::optional<ModeTextureJobResult> TakeModeTextureJob() {
  if (!g_ModeTextureJob || !Finished(g_ModeTextureJob->result)) return std::nullopt;
  ModeTextureJob job = std::move(*g_ModeTextureJob);
  g_ModeTextureJob.reset();
  ModeTextureJobResult result = job.result.get();
  if (!job.counts) return std::nullopt;
  return result;
}

ModeTextureKinds RunningModeTextureJob() { return g_ModeTextureJob ? g_ModeTextureJob->kinds : ModeTextureKinds{}; }

void ForgetModeTextureJob() {
  if (g_ModeTextureJob) g_ModeTextureJob->counts = false;
}

bool WaitForModeTextureJob(double seconds) {
  if (!g_ModeTextureJob) return true;
  if (seconds < 0) {
    g_ModeTextureJob->result.wait();
    return true;
  }
  return Finished(g_ModeTextureJob->result) ||
         g_ModeTextureJob->result.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
}
