// The input of histogram-preserving blending (Deliot and Heitz 2019), made once from the tile set:
// its texels in a decorrelated colour space, each axis remapped to a Gaussian of mean 1/2 and
// deviation 1/6, that Gaussian's mip chain, and per level of it a table back to the set's histogram.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include "image/image.h"

// Entries per row of the table; entry k is the Gaussian value k / (width - 1).
inline constexpr int kHistogramTableWidth = 1024;

struct GaussianTileSet {
  // The Gaussian values of the three axes in red, green and blue (8 bits each), the set's alpha
  // in alpha; level 0 and its box-filtered chain down to 1 x 1.
  std::vector<gfx::Image> levels;
  // Row L (of a power-of-two height, rows past the last level repeat it): for each Gaussian value
  // of level L, the value with the same rank among level L of the set's own axes, in [0, 1] of
  // each axis's range, in the same channel.
  gfx::Image table;
  // Back to colour: rgb = colour[0] * a + colour[1] * b + colour[2] * c + colour[3] for the
  // axes' values (a, b, c) in [0, 1]; colour[3].w is the number of levels.
  glm::mat4 colour{1.0f};
};

// Empty levels for an empty image.
GaussianTileSet MakeGaussianTileSet(const gfx::Image& tileSet);

// The decorrelated axes of an image's colours: unit eigenvectors of the colours' covariance,
// largest variance first, each pointing towards more red + green + blue.
std::array<glm::vec3, 3> ColourAxes(const gfx::Image& image);

// The standard normal distribution's quantile and its cumulative distribution.
double NormalQuantile(double probability);
double NormalCdf(double x);

// The byte of the Gaussian value (mean 1/2, deviation 1/6) at `probability` of its distribution,
// round(255 * clamp(1/2 + NormalQuantile(probability) / 6, 0, 1)): its rank among the 255 byte
// boundaries' probabilities, made once, with NormalQuantile itself only a hair from a boundary.
std::uint32_t GaussianByte(double probability);
