// The textures the filtered texture modes read, made from the tile-set image on the CPU: the
// tile set with a mip chain that wraps across its outer border (its 4 x 4 layout continues there)
// and turns to the set's mean past one texel per tile, and its Gaussian form with the tables of
// the stochastic mode.
#pragma once
#include <string>
#include <vector>
#include "gfx/device.h"
#include "gfx/image.h"
#include "src/histogram_transform.h"

// The next level of a mip chain: each texel the rounded mean of the 2 x 2 texels above it
// (a side of 1 stays 1 and averages 2 texels).
gfx::Image HalveImage(const gfx::Image& level);

// The mean colour of an image, each channel rounded, as one texel.
std::uint32_t MeanTexel(const gfx::Image& image);

// The tile set's chain: level 0 the image, then halved levels while a tile (a quarter of a side)
// is at least one texel; below that every texel is the set's mean.
std::vector<gfx::Image> TileSetMipChain(const gfx::Image& tileSet);

// The two textures' chains, made from the tile set's level 0 (on any thread).
struct ModeTextureImages {
  std::vector<gfx::Image> filteredWang;  // TileSetMipChain
  GaussianTileSet stochastic;
};
ModeTextureImages MakeModeTextureImages(const gfx::Image& tileSet);

// Makes g_pFilteredWangTexture, g_pGaussianTexture and g_pHistogramTableTexture on the device
// from the images, and sets g_mStochasticColour; the device's status when it cannot.
gfx::Status CreateModeTextures(gfx::Device* device, const ModeTextureImages& images);
// Releases the three textures.
void ResetModeTextures();
// The same from the tile set at `path`, loaded again. The loader's status on a file it cannot read.
gfx::Status CreateModeTextures(gfx::Device* device, const std::string& tileSetPath);
