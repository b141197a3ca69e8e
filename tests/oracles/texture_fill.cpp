// The oracles' texture fill: callback per texel, row buffer, dithered conversion to 0xAARRGGBB;
// and the random edge map's callback on the program's random source.
#include "tests/oracles/texture_fill.h"

#include <cstdint>
#include <new>
#include <vector>

#include "gfx/ordered_dither.h"
#include "src/random_edge_map.h"

namespace oracle {

// Runs the callback on a whole row of float colours, then dithers that row into packed texels, so
// a callback with state is called left to right, top to bottom. A null callback, an empty image or
// a texel count that differs from width times height is refused before anything is written.
gfx::Status FillImage(gfx::Image& image, FillFn fn, void* userData) {
  if (!fn || image.width <= 0 || image.height <= 0 ||
      image.texels.size() != std::size_t(image.width) * std::size_t(image.height))
    return gfx::kErrInvalidCall;

  // One row of results, and the texel centres' u, the same on every row.
  std::vector<glm::vec4> row;
  std::vector<float> centreU;
  // Both buffers are allocated before the first texel is written, so running out of memory leaves
  // the image unchanged.
  try {
    row.resize(std::size_t(image.width));
    centreU.resize(std::size_t(image.width));
  } catch (const std::bad_alloc&) {
    return gfx::kErrOutOfMemory;
  }

  const float w = float(image.width), h = float(image.height);
  const glm::vec2 texelSize(1.0f / w, 1.0f / h);
  // Centres lie half a texel in: a width of 4 gives 0.125, 0.375, 0.625 and 0.875.
  for (int x = 0; x < image.width; ++x) centreU[std::size_t(x)] = (float(x) + 0.5f) / w;
  for (int y = 0; y < image.height; ++y) {
    const float centreV = (float(y) + 0.5f) / h;
    for (int x = 0; x < image.width; ++x) {
      glm::vec2 centre(centreU[std::size_t(x)], centreV);
      // Cleared first, so a component the callback leaves unset counts as 0.
      row[std::size_t(x)] = glm::vec4(0.0f);
      fn(&row[std::size_t(x)], &centre, &texelSize, userData);
    }
    const gfx::DitherRow dither = gfx::DitherRowAt(y);
    std::uint32_t* out = &image.at(0, y);
    for (int x = 0; x < image.width; ++x) {
      const glm::vec4& c = row[std::size_t(x)];
      // One dither value serves all four channels of a texel, alpha included.
      float d = dither.At(x, image.width);
      out[x] = gfx::PackArgb(gfx::ComponentToByte(c.w, d), gfx::ComponentToByte(c.x, d), gfx::ComponentToByte(c.y, d),
                             gfx::ComponentToByte(c.z, d));
    }
  }
  return gfx::kOk;
}

gfx::Status FillTexture(gfx::Texture* texture, FillFn fn, void* userData) {
  if (!texture || !fn) return gfx::kErrInvalidCall;
  gfx::Image image(texture->Width(), texture->Height());
  // The texture is touched only after the whole image is filled; a failed fill uploads nothing.
  gfx::Status status = FillImage(image, fn, userData);
  if (gfx::Failed(status)) return status;
  return texture->Upload(0, image);
}

void FillRandomTexel(glm::vec4* out, const glm::vec2*, const glm::vec2*, void*) {
  constexpr float kScale = 1.0f / 32767.0f;
  // Two separate statements fix the draw order, x before y; as constructor arguments in
  // parentheses their order would be unspecified.
  float x = float(NextRandom()) * kScale;
  float y = float(NextRandom()) * kScale;
  *out = glm::vec4(x, y, 0.0f, 0.0f);
}

}  // namespace oracle
